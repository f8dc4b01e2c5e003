#pragma once
// WindowSettings: the description of the primary window, and the record game
// code edits to change it (mode, pending maximize/restore). The window applies
// changes after the frame in which they were made (Window::apply).
//
// Modes: Windowed; BorderlessFullscreen (the desktop's resolution, no mode
// switch); SizedFullscreen (exclusive fullscreen in the display mode that best
// fits width x height); Fullscreen (exclusive, in the display's own mode).

#include <cstdint>
#include <optional>
#include <string>

namespace engine::window {

enum class WindowMode { Windowed, BorderlessFullscreen, SizedFullscreen, Fullscreen };

struct WindowSettings {
  std::string title = "App";
  std::uint32_t width = 1280;   // logical pixels
  std::uint32_t height = 720;
  float scale_factor = 1.0f;    // only 1.0 is supported: one logical pixel is one physical pixel
  bool resizable = true;
  WindowMode mode = WindowMode::Windowed;
  // A pending request: true maximizes, false restores; cleared once carried out.
  std::optional<bool> maximize_request;

  friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The fullscreen key's toggle: a windowed window becomes borderless fullscreen
// with a maximize request; a borderless one becomes windowed with a restore
// request; sized and exclusive fullscreen are left as they are.
void toggle_borderless_fullscreen(WindowSettings& settings);

// Whole pixels from a configured size: truncated toward zero; negative values
// and NaN give 0, values beyond the range give the largest size.
std::uint32_t pixels_from(float size);

}  // namespace engine::window
