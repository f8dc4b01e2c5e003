// The command line: accepted forms, help, errors, output streams and statuses.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "src/main/cli.hpp"
#include "src/options/config.hpp"

namespace {

using zephyrion::cli::GameInitCLIOptions;
using zephyrion::cli::parse_command_line;

// help_text() already ends with a line break; the output has one more, so it closes with an empty
// line.
std::string help_for(const std::string& command) { return zephyrion::cli::help_text(command) + "\n"; }

// Messages that end in a line break of their own get an empty line before the hint; the one about
// trailing arguments does not.
std::string failure(const std::string& message, const std::string& command = "zephyrion") {
  return message + "\nRun " + command + " --help for more information.\n";
}

TEST(CommandLine, HelpTextLines) {
  const std::string help = zephyrion::cli::help_text("zephyrion");
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Collects only lines closed by a break. start ends up just past the last break, so it equals
  // the size only if no text follows.
  for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(help.substr(start, end - start));
  }
  EXPECT_EQ(start, help.size());  // ends with a line break
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[0], "Usage: zephyrion [--assets-dir <assets-dir>] [-a]");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2],
            "Options used to start Zephyrion. As many of these as possible are inferred/have \"sensible\" defaults.");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(lines[4], "Options:");
  EXPECT_EQ(lines[5].substr(0, 20), "  --assets-dir      ");
  EXPECT_NE(lines[5][20], ' ');
  // The indent of the wrapped lines sits between the joined parts, so the path must stand unbroken
  // on one line to be found.
  EXPECT_NE((lines[5] + lines[6] + lines[7]).find("EXECUTABLE_DIR/assets/"), std::string::npos);
  EXPECT_EQ(lines[6].substr(0, 20), std::string(20, ' '));
  EXPECT_EQ(lines[7].substr(0, 20), std::string(20, ' '));
  EXPECT_EQ(lines[8], "  -a, --arcade      whether to use instructions, serial port IO, etc. specific");
  EXPECT_EQ(lines[9], "                    to deploying on an arcade machine. This should almost never");
  EXPECT_EQ(lines[10], "                    be enabled.");
  EXPECT_EQ(lines[11], "  --help            display usage information");
}

TEST(CommandLine, TableOfCommandLines) {
  struct Case {
    std::vector<std::string> args;
    // Set only when the game is to start; empty after help, with status 0, and after an error,
    // with status 1.
    std::optional<GameInitCLIOptions> options;
    int status;
    std::string out;
    std::string err;
  };
  // The pieces are joined as separate strings because b and c are hex digits and would otherwise
  // be read as part of the escape before them. FF gives one replacement character, and the cut-off
  // sequence E2 82 gives one as well.
  const std::string bad_utf8 = std::string("a\xFF") + "b\xE2\x82" + "c";
  // The word after --assets-dir is its value whatever it looks like, even -a, --help or an empty
  // string. A repeated switch is harmless, but a second --assets-dir is an error even with the
  // same value. After -- nothing counts as an option or as help. A help request may be followed by
  // another one or by --, while a known option after it is a trailing argument and an unknown word
  // is named as such. Invalid UTF-8, in the program name too, and an empty argv give errors
  // without the help hint.
  const std::vector<Case> cases = {
      {{"zephyrion"}, GameInitCLIOptions{}, 0, "", ""},
      {{"./build/zephyrion", "-a"}, GameInitCLIOptions{std::nullopt, true}, 0, "", ""},
      {{"zephyrion", "--arcade", "-a"}, GameInitCLIOptions{std::nullopt, true}, 0, "", ""},
      {{"zephyrion", "--assets-dir", "/srv/assets"}, GameInitCLIOptions{"/srv/assets", false}, 0, "", ""},
      {{"zephyrion", "-a", "--assets-dir", "rel/dir"}, GameInitCLIOptions{"rel/dir", true}, 0, "", ""},
      {{"zephyrion", "--assets-dir", "-a"}, GameInitCLIOptions{"-a", false}, 0, "", ""},
      {{"zephyrion", "--assets-dir", "--help"}, GameInitCLIOptions{"--help", false}, 0, "", ""},
      {{"zephyrion", "--assets-dir", ""}, GameInitCLIOptions{"", false}, 0, "", ""},
      {{"zephyrion", "--"}, GameInitCLIOptions{}, 0, "", ""},
      {{"zephyrion", "-a", "--"}, GameInitCLIOptions{std::nullopt, true}, 0, "", ""},
      // Help.
      {{"zephyrion", "--help"}, std::nullopt, 0, help_for("zephyrion"), ""},
      {{"zephyrion", "help"}, std::nullopt, 0, help_for("zephyrion"), ""},
      {{"/usr/games/zephyrion", "-a", "--help"}, std::nullopt, 0, help_for("zephyrion"), ""},
      {{"zephyrion", "help", "--help"}, std::nullopt, 0, help_for("zephyrion"), ""},  // a second help request
      {{"zephyrion", "help", "help"}, std::nullopt, 0, help_for("zephyrion"), ""},
      {{"zephyrion", "--help", "--"}, std::nullopt, 0, help_for("zephyrion"), ""},
      {{"zephyrion", "--help", "-a"}, std::nullopt, 1, "", failure("Trailing arguments are not allowed after `help`.")},
      {{"zephyrion", "help", "--assets-dir", "x"}, std::nullopt, 1, "",
       failure("Trailing arguments are not allowed after `help`.")},
      {{"zephyrion", "--help", "extra"}, std::nullopt, 1, "", failure("Unrecognized argument: extra\n")},
      // Errors.
      {{"zephyrion", "--assets-dir=/srv/assets"}, std::nullopt, 1, "",
       failure("Unrecognized argument: --assets-dir=/srv/assets\n")},
      {{"zephyrion", "--Arcade"}, std::nullopt, 1, "", failure("Unrecognized argument: --Arcade\n")},
      {{"zephyrion", "-"}, std::nullopt, 1, "", failure("Unrecognized argument: -\n")},
      {{"zephyrion", "assets"}, std::nullopt, 1, "", failure("Unrecognized argument: assets\n")},
      {{"zephyrion", "--", "-a"}, std::nullopt, 1, "", failure("Unrecognized argument: -a\n")},
      {{"zephyrion", "--", "help"}, std::nullopt, 1, "", failure("Unrecognized argument: help\n")},
      {{"zephyrion", "-a", "--assets-dir"}, std::nullopt, 1, "",
       failure("No value provided for option '--assets-dir'.\n")},
      {{"zephyrion", "--assets-dir", "a", "--assets-dir", "b"}, std::nullopt, 1, "",
       failure("Error parsing option '--assets-dir' with value 'b': duplicate values provided\n")},
      {{"bin/zephyrion", "--assets-dir", "a", "--assets-dir", "a"}, std::nullopt, 1, "",
       failure("Error parsing option '--assets-dir' with value 'a': duplicate values provided\n")},
      {{"/", "x"}, std::nullopt, 1, "", failure("Unrecognized argument: x\n", "/")},
      {{"zephyrion", bad_utf8}, std::nullopt, 1, "", "Invalid utf8: a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\n"},
      {{"zeph\xC0yrion", "-a"}, std::nullopt, 1, "", "Invalid utf8: zeph\xEF\xBF\xBDyrion\n"},
      {{}, std::nullopt, 1, "", "No program name, argv is empty\n"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "] ";
    SCOPED_TRACE(shown);
    const auto outcome = parse_command_line(c.args);
    EXPECT_EQ(outcome.options, c.options);
    EXPECT_EQ(outcome.exit_status, c.status);
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, c.err);
  }
}

TEST(CommandLine, CommandNameIsTheFileNamePart) {
  // A trailing slash or a final dot part is dropped before the last name is taken. Where no such
  // name can be had, as for /, a single dot or a/.., the argument is used whole.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"zephyrion", "zephyrion"}, {"./zephyrion", "zephyrion"}, {"/opt/game/zephyrion", "zephyrion"},
      {"build/zephyrion/", "zephyrion"}, {"a/b/.", "b"}, {"/", "/"}, {".", "."}, {"a/..", "a/.."}, {"", ""},
  };
  for (const auto& [arg0, name] : cases) EXPECT_EQ(zephyrion::cli::command_name(arg0), name) << arg0;
}

TEST(CommandLine, LossyUtf8ReplacesEachMaximalBadSequence) {
  // Bytes form one group as long as they could still begin a valid character. E2 82 could, so it
  // is one group; after ED only 80 to 9F may follow, so ED, A0 and 80 each fail alone. C0 can
  // start nothing valid, which leaves AF on its own.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain", "plain"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xFF\xFE", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xE2\x82", "\xEF\xBF\xBD"},              // a truncated three-byte sequence is one replacement
      {"\xF0\x9F\x98", "\xEF\xBF\xBD"},          // so is a truncated four-byte one
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate: three
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // overlong
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(zephyrion::cli::utf8_lossy(in), out);
}

// One run of the real program, when it has been built.
class ProgramRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The directory has to be an absolute path, since run() changes directory before it starts the
    // program.
    const char* bin = std::getenv("ZEPHYRION_BINARY_DIR");
    if (bin == nullptr || !std::filesystem::exists(std::filesystem::path(bin) / "zephyrion")) {
      GTEST_SKIP() << "the zephyrion executable is not built";
    }
    program_ = std::filesystem::path(bin) / "zephyrion";
    // mkdtemp() writes the unique name over the six X's, so it needs a writable array rather than
    // a literal.
    char pattern[] = "/tmp/zephyrion-run-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    // dir_ is empty when SetUp() skipped or failed, because TearDown() runs even then. The error
    // code overload reports a failed removal through ec instead of throwing.
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  // Runs in the test's own directory, so the config files the program writes land there, and with
  // an offscreen video driver, so no display is needed. Both streams go to files that the next run
  // overwrites, so read them with file() before calling this again.
  int run(const std::string& args) {
    const std::string command = "cd '" + dir_.string() + "' && SDL_VIDEODRIVER=offscreen '" + program_.string() +
                                "' " + args + " >out.txt 2>err.txt";
    const int status = std::system(command.c_str());
    // system() returns a wait status, not the exit code. -1 stands for a command that did not exit
    // normally and cannot be mistaken for an exit code, which lies between 0 and 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string file(const std::string& name) {
    // A file that cannot be opened also reads as empty text.
    std::ifstream in(dir_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::filesystem::path program_;
  std::filesystem::path dir_;
};

TEST_F(ProgramRun, HelpAndErrorsComeAfterTheConfigFiles) {
  EXPECT_EQ(run("--help"), 0);
  EXPECT_EQ(file("out.txt"), help_for("zephyrion"));
  EXPECT_EQ(file("err.txt"), "");
  EXPECT_EQ(file("config/display.ron"), zephyrion::options::default_display_text);
  EXPECT_EQ(file("config/input.ron"), zephyrion::options::default_input_text);

  // With the directory gone, the last check proves that the second run wrote the files again
  // although it refused its argument.
  std::filesystem::remove_all(dir_ / "config");
  EXPECT_EQ(run("--bogus"), 1);
  EXPECT_EQ(file("out.txt"), "");
  EXPECT_EQ(file("err.txt"), failure("Unrecognized argument: --bogus\n"));
  EXPECT_TRUE(std::filesystem::exists(dir_ / "config" / "input.ron"));
}

TEST_F(ProgramRun, FileInTheWayStopsBeforeTheCommandLine) {
  // The temporary stream closes at the end of this statement, so a plain file named config is in
  // place before the program tries to create a directory of that name.
  std::ofstream(dir_ / "config") << "in the way";
  EXPECT_NE(run("--help"), 0);
  EXPECT_EQ(file("out.txt"), "");
  EXPECT_EQ(file("err.txt"), "Confgen failed: could not create config dir.: File exists (os error 17)\n");
}

}  // namespace
