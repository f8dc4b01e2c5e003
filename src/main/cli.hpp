#pragma once
// The command line: `[--assets-dir <assets-dir>] [-a]`.
//
//   CliOutcome outcome = parse_command_line(args);   // args[0] is the program's path
//   std::cout << outcome.out;  std::cerr << outcome.err;
//   if (!outcome.options) return outcome.exit_status;   // help (0) or an error (1)
//
// Words after the program name: `--assets-dir <value>` (the next argument,
// taken unchanged even when it begins with a dash; once only), `-a` /
// `--arcade` (may repeat), `--help` / `help` (help; parsing goes on, but an
// option word after it fails), `--` (ends the options; nothing positional is
// taken). Everything else is an error. Help goes to standard output with an
// empty line after it, status 0; an error goes to standard error followed by
// "Run <command> --help for more information.", status 1. Every argument must
// be valid UTF-8.
//
// Header-only so that the tests link it without the executable.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zephyrion::cli {

struct GameInitCLIOptions {
  std::optional<std::string> assets_dir;  // asset root, as given; none keeps the default root `assets`
  bool arcade = false;                    // running on the arcade cabinet

  friend bool operator==(const GameInitCLIOptions&, const GameInitCLIOptions&) = default;
};

struct CliOutcome {
  std::optional<GameInitCLIOptions> options;  // present: start-up goes on
  int exit_status = 0;                        // the program's status when options is absent
  std::string out;                            // for standard output
  std::string err;                            // for standard error
};

// The file-name part of the program's path, or the whole text when it has
// none ("/", ".", "a/..").
inline std::string command_name(std::string_view arg0) {
  std::string_view last;
  bool normal = false;
  std::size_t start = 0;
  while (start <= arg0.size()) {
    std::size_t end = arg0.find('/', start);
    if (end == std::string_view::npos) end = arg0.size();
    const std::string_view part = arg0.substr(start, end - start);
    if (!part.empty() && part != ".") {
      last = part;
      normal = part != "..";
    }
    start = end + 1;
  }
  return std::string(normal ? last : arg0);
}

// The usage text: twelve lines, each ended by a line break.
inline std::string help_text(std::string_view command) {
  std::string s = "Usage: ";
  s += command;
  s += " [--assets-dir <assets-dir>] [-a]\n"
       "\n"
       "Options used to start Zephyrion. As many of these as possible are inferred/have \"sensible\" defaults.\n"
       "\n"
       "Options:\n"
       "  --assets-dir      directory used by the engine's asset plugin. Generally\n"
       "                    'EXECUTABLE_DIR/assets/' or the 'assets' directory of the\n"
       "                    project's source tree\n"
       "  -a, --arcade      whether to use instructions, serial port IO, etc. specific\n"
       "                    to deploying on an arcade machine. This should almost never\n"
       "                    be enabled.\n"
       "  --help            display usage information\n";
  return s;
}

namespace detail {

inline bool continuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF) {
  return c >= low && c <= high;
}

// Length of the valid UTF-8 sequence at i (0 when invalid); for an invalid
// one, `bad` gets the length of its maximal valid prefix (at least 1).
inline std::size_t utf8_at(std::string_view s, std::size_t i, std::size_t& bad) {
  const auto at = [&](std::size_t k) -> unsigned char {
    return k < s.size() ? static_cast<unsigned char>(s[k]) : 0;
  };
  const unsigned char c = at(i);
  bad = 1;
  if (c < 0x80) return 1;
  std::size_t need = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) low = 0xA0;
    if (c == 0xED) high = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) low = 0x90;
    if (c == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    const bool ok = k == 1 ? (i + 1 < s.size() && continuation(at(i + 1), low, high))
                           : (i + k < s.size() && continuation(at(i + k)));
    if (!ok) {
      bad = k;
      return 0;
    }
  }
  return need + 1;
}

}  // namespace detail

inline bool valid_utf8(std::string_view s) {
  for (std::size_t i = 0, bad = 0; i < s.size();) {
    const std::size_t n = detail::utf8_at(s, i, bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// The text with every invalid sequence replaced by U+FFFD.
inline std::string utf8_lossy(std::string_view s) {
  std::string out;
  for (std::size_t i = 0, bad = 0; i < s.size();) {
    const std::size_t n = detail::utf8_at(s, i, bad);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      i += bad;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

inline CliOutcome parse_command_line(const std::vector<std::string>& args) {
  CliOutcome outcome;
  outcome.exit_status = 1;
  if (args.empty()) {
    outcome.err = "No program name, argv is empty\n";
    return outcome;
  }
  for (const std::string& arg : args) {
    if (!valid_utf8(arg)) {
      outcome.err = "Invalid utf8: " + utf8_lossy(arg) + "\n";
      return outcome;
    }
  }
  const std::string command = command_name(args[0]);
  const auto error = [&](const std::string& message) {
    outcome.err = message + "\nRun " + command + " --help for more information.\n";
    return outcome;
  };

  GameInitCLIOptions options;
  bool help = false;
  bool options_ended = false;
  for (std::size_t i = 1; i < args.size();) {
    const std::string& arg = args[i++];
    if ((arg == "--help" || arg == "help") && !options_ended) {
      help = true;
      continue;
    }
    if (!arg.empty() && arg[0] == '-' && !options_ended) {
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      if (help) return error("Trailing arguments are not allowed after `help`.");
      if (arg == "--assets-dir") {
        if (i >= args.size()) return error("No value provided for option '" + arg + "'.\n");
        const std::string& value = args[i++];
        if (options.assets_dir) {
          return error("Error parsing option '" + arg + "' with value '" + value + "': duplicate values provided\n");
        }
        options.assets_dir = value;
      } else if (arg == "-a" || arg == "--arcade") {
        options.arcade = true;
      } else {
        return error("Unrecognized argument: " + arg + "\n");
      }
      continue;
    }
    return error("Unrecognized argument: " + arg + "\n");  // the command takes no positional argument
  }
  if (help) {
    outcome.exit_status = 0;
    outcome.out = help_text(command) + "\n";
    return outcome;
  }
  outcome.options = options;
  outcome.exit_status = 0;
  return outcome;
}

}  // namespace zephyrion::cli
