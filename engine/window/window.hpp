#pragma once

#include <memory>

#include "engine/window/frame_pacer.hpp"
// Window: the primary window with its OpenGL 3.3 core context (SDL2).
//
//   Window window(settings);          // throws WindowError when it cannot open
//   ... every frame: pump_events (events.hpp), draw, window.swap_buffers();
//   window.apply(settings);           // after the frame's systems edited them
//
// Opening starts SDL's video subsystem and loads the OpenGL library; both stay
// up after the window closes, until the program calls SDL_Quit. With no
// display (no X11/Wayland server, no usable video driver) or no OpenGL 3.3
// core support the constructor throws WindowError with a message that says so
// and carries SDL's reason; start-up reports it and exits non-zero.
// `apply` carries out mode changes and the pending maximize/restore request,
// and clears the request. Icons: set_icon with RGBA8 pixels (a no-op on window
// systems without icons). One Window at a time; not copyable, movable.

#include "engine/window/icon.hpp"
#include "engine/window/window_settings.hpp"

#include <cstdint>
#include <stdexcept>
#include <string>

struct SDL_Window;

namespace engine::window {

class WindowError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

class Window {
 public:
  explicit Window(const WindowSettings& settings);
  ~Window();
  Window(Window&& other) noexcept;
  Window& operator=(Window&& other) noexcept;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Brings the native window in line with `settings` (title, size, resizable,
  // mode) and carries out and clears `settings.maximize_request`.
  void apply(WindowSettings& settings);
  // Records a size the user gave the window, so that `apply` does not treat
  // it as a change to carry out.
  void note_resized(Size size) {
    applied_.width = size.width;
    applied_.height = size.height;
  }
  // Sets the window icon; false (with the reason logged) when SDL refuses it.
  bool set_icon(const IconImage& icon);
  // Presents the frame: with vsync where the driver gives it, and paced to the
  // display's refresh rate (60 Hz when unknown) where the swap does not block.
  void swap_buffers();
  // Pacing on (the default) or off (tools and scripted runs that go faster
  // than real time).
  void set_frame_pacing(bool on);
  // Makes this window's context current on the calling thread.
  void make_current();

  std::string title() const;
  Size size() const;            // logical size
  Size drawable_size() const;   // framebuffer pixels
  WindowMode mode() const { return mode_; }
  bool maximized() const;
  SDL_Window* native() const { return window_; }
  void* gl_context() const { return context_; }

 private:
  void release();
  void set_mode(WindowMode mode, std::uint32_t width, std::uint32_t height);

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  WindowSettings applied_;
  WindowMode mode_ = WindowMode::Windowed;
  bool vsync_ = false;  // the driver took a swap interval
  std::unique_ptr<FramePacer> pacer_;
};

}  // namespace engine::window
