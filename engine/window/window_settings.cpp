/*
 * Helpers that work on plain settings values and make no SDL calls; a mode toggle only edits the
 * record, for Window::apply to carry out later.
 */
#include "engine/window/window_settings.hpp"

#include <cmath>
#include <limits>

namespace engine::window {

void toggle_borderless_fullscreen(WindowSettings& settings) {
  switch (settings.mode) {
    case WindowMode::Windowed:
      settings.maximize_request = true;
      settings.mode = WindowMode::BorderlessFullscreen;
      break;
    case WindowMode::BorderlessFullscreen:
      settings.maximize_request = false;
      settings.mode = WindowMode::Windowed;
      break;
    case WindowMode::SizedFullscreen:
    case WindowMode::Fullscreen:
      break;
  }
}

std::uint32_t pixels_from(float size) {
  if (std::isnan(size) || size <= 0.0f) return 0;
  constexpr auto max = std::numeric_limits<std::uint32_t>::max();
  // The cast rounds max up to 4294967296, so every float reaching the return below fits;
  // converting a larger one would be undefined behaviour.
  if (size >= static_cast<float>(max)) return max;
  return static_cast<std::uint32_t>(size);
}

}  // namespace engine::window
