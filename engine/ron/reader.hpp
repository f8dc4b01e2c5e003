#pragma once
// engine::ron — the reader of the game's object notation (`.ron` texts): the
// built-in data texts and the configuration files.
//
// Usage:
//
//   #include "engine/ron/reader.hpp"
//
//   struct DisplayConfig { float width = 1280.0f; float height = 800.0f; bool fullscreen = false; };
//   template <> struct engine::ron::Record<DisplayConfig> {
//     static constexpr std::string_view name = "DisplayConfig";
//     static constexpr auto fields = std::tuple{
//         field("width", &DisplayConfig::width),
//         field("height", &DisplayConfig::height),
//         field("fullscreen", &DisplayConfig::fullscreen),
//     };
//   };
//
//   engine::ron::Expected<DisplayConfig, engine::ron::Error> r =
//       engine::ron::from_str<DisplayConfig>("(width: 640, height: 480.0, fullscreen: true)");
//   if (!r) std::cerr << r.error().message();   // "1:…: <what went wrong>"
//
//   // A built-in text: the error already carries the game's wording.
//   auto mobs = engine::ron::parse_resource<MobsResource>(text, "MobsResource", "mobs.ron");
//   if (!mobs) fatal(mobs.error());   // "Failed to parse MobsResource from 'mobs.ron': 12:7: ..."
//
// How to bind records, enumerations (with and without payloads), tuples and
// hand-written readers: binding.hpp. Error kinds and texts: error.hpp.
//
// The notation: blanks are space, tab, LF and CR; `// line` and nesting
// `/* block */` comments stand wherever blanks may. Records `Name(a: 1, b: 2)`
// or `(a: 1, b: 2)`, lists `[1, 2]`, maps `{"k": v}`, tuples `(1, 2)`,
// enumeration values `Name`, `Name(payload)`, `Name(f: v)`, options `Some(x)` /
// `None`, strings "..." with escapes (\" \\ \/ \b \f \n \r \t \0 \xHH \uHHHH
// \u{H...}) and raw strings r#"..."#, `true` / `false`, integers (decimal, 0x,
// 0o, 0b, `_` between digits), floats (1, 1.5, .5, 1e3, inf, NaN). Trailing
// commas are allowed. Only blanks and comments may follow the top value.
// Compound values nest at most 128 levels. Reading stops at the first fault.
//
// Errors never escape as exceptions: every entry point returns Expected.

#include <string>
#include <string_view>

#include "engine/ron/binding.hpp"
#include "engine/ron/error.hpp"
#include "engine/ron/expected.hpp"
#include "engine/ron/parser.hpp"

namespace engine::ron {

// Reads the whole text as one T (T must be default-constructible).
template <class T>
Expected<T, Error> from_str(std::string_view text) {
  try {
    Parser p(text);
    T value{};
    read(p, value);
    p.finish();
    return value;
  } catch (ParseFailure& failure) {
    return unexpected(std::move(failure.error));
  }
}

// Reads a built-in text; on failure the error is the whole message
// "Failed to parse <resource> from '<file>': <line>:<column>: <description>".
template <class T>
Expected<T, std::string> parse_resource(std::string_view text, std::string_view resource, std::string_view file) {
  Expected<T, Error> result = from_str<T>(text);
  if (!result) return unexpected(failure_message(resource, file, result.error()));
  return std::move(result).value();
}

}  // namespace engine::ron
