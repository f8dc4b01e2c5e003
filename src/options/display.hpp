#pragma once
// Display settings: the record `DisplayConfig` read from config/display.ron at
// start-up, its built-in default text, and the window size it gives.
//
// The default text is written into the file at every start (config.hpp) and
// read back, so the settings in effect are always the defaults: a windowed
// 1280 by 800 window.
//
// Reading: `DisplayConfig(...)` or `(...)`; `width` and `height` take numbers,
// `fullscreen` takes true or false; each field exactly once, in any order;
// other keys are skipped with their values; only blanks and comments after.

#include <string_view>
#include <tuple>

#include "engine/ron/binding.hpp"

namespace zephyrion::options {

struct DisplayConfig {
  float width = 1280.0f;    // pixels
  float height = 800.0f;    // pixels
  bool fullscreen = false;  // sized fullscreen instead of windowed

  friend bool operator==(const DisplayConfig&, const DisplayConfig&) = default;
};

// The default display text, byte for byte (116 bytes, no final line break).
inline constexpr std::string_view default_display_text =
    "(\n"
    "\twidth: 1280.0,\n"
    "\theight: 800.0,\n"
    "\tfullscreen: false, // starting the game in fullscreen currently affects physics\n"
    ")";

}  // namespace zephyrion::options

template <>
struct engine::ron::Record<zephyrion::options::DisplayConfig> {
  using T = zephyrion::options::DisplayConfig;
  static constexpr std::string_view name = "DisplayConfig";
  static constexpr auto fields = std::tuple{
      field("width", &T::width),
      field("height", &T::height),
      field("fullscreen", &T::fullscreen),
  };
};
