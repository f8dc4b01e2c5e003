#include "engine/window/window.hpp"

#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <climits>
#include <string>
#include <utility>

namespace engine::window {
namespace {

int to_int(std::uint32_t value) { return static_cast<int>(std::min<std::uint32_t>(value, INT_MAX)); }

// Why no real display could be used: SDL's own reason for each display named
// in the environment, or that none is named.
std::string display_failure() {
  std::string reasons;
  const std::pair<const char*, const char*> systems[] = {{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}};
  for (const auto& [variable, driver] : systems) {
    const char* value = SDL_getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    std::string reason = "unknown reason";
    if (SDL_VideoInit(driver) == 0) {
      SDL_VideoQuit();  // reachable now after all; the first probe still failed
    } else if (const char* e = SDL_GetError(); e != nullptr && *e != '\0') {
      reason = e;
    }
    if (!reasons.empty()) reasons += "; ";
    reasons += std::string(variable) + "=" + value + ": " + reason;
  }
  if (reasons.empty()) return "neither an X11 nor a Wayland display was found; is DISPLAY or WAYLAND_DISPLAY set?";
  return reasons;
}

}  // namespace

Window::Window(const WindowSettings& settings) : applied_(settings) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw WindowError(std::string("Could not open the window: no display available (") + SDL_GetError() + ")");
  }
  // Without a display SDL falls back to drivers that show nothing; only use
  // them when asked for by name (headless tests set SDL_VIDEODRIVER).
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && SDL_getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw WindowError("Could not open the window: no display available (" + display_failure() + ")");
  }
  // The video subsystem and the OpenGL library stay up after the window is
  // gone (until SDL_Quit): unloading the GL driver while it still owns memory
  // leaks it, and a later window would load it all again.
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    throw WindowError(std::string("Could not load the OpenGL library: ") + SDL_GetError());
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // Zero sizes are legal in the settings but not for SDL: open at 1x1.
  const int width = std::max(1, to_int(settings.width));
  const int height = std::max(1, to_int(settings.height));
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                             flags);
  if (window_ == nullptr) {
    throw WindowError(std::string("Could not open the window: ") + SDL_GetError());
  }
  context_ = SDL_GL_CreateContext(window_);
  if (context_ == nullptr) {
    std::string reason = SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    throw WindowError("Could not create an OpenGL 3.3 core context: " + reason);
  }
  // Adaptive vsync first (a late frame tears instead of waiting a whole
  // refresh), then plain vsync.
  vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  if (!vsync_) spdlog::info("No vsync: {}; frames are paced by a timer", SDL_GetError());
  set_mode(settings.mode, settings.width, settings.height);
  SDL_ShowWindow(window_);
  SDL_DisplayMode display_mode{};
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  const int refresh_hz = SDL_GetCurrentDisplayMode(display, &display_mode) == 0 ? display_mode.refresh_rate : 0;
  pacer_ = std::make_unique<FramePacer>(refresh_period(refresh_hz));
  applied_.maximize_request.reset();
  if (settings.maximize_request) {
    WindowSettings copy = settings;
    apply(copy);
  }
}

Window::~Window() { release(); }

Window::Window(Window&& other) noexcept
    : window_(std::exchange(other.window_, nullptr)),
      context_(std::exchange(other.context_, nullptr)),
      applied_(std::move(other.applied_)),
      mode_(other.mode_),
      vsync_(other.vsync_),
      pacer_(std::move(other.pacer_)) {}

Window& Window::operator=(Window&& other) noexcept {
  if (this != &other) {
    release();
    window_ = std::exchange(other.window_, nullptr);
    context_ = std::exchange(other.context_, nullptr);
    applied_ = std::move(other.applied_);
    mode_ = other.mode_;
    vsync_ = other.vsync_;
    pacer_ = std::move(other.pacer_);
  }
  return *this;
}

void Window::release() {
  if (window_ == nullptr) return;
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
}

void Window::set_mode(WindowMode mode, std::uint32_t width, std::uint32_t height) {
  int result = 0;
  switch (mode) {
    case WindowMode::Windowed:
      result = SDL_SetWindowFullscreen(window_, 0);
      break;
    case WindowMode::BorderlessFullscreen:
      result = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
      break;
    case WindowMode::SizedFullscreen:
    case WindowMode::Fullscreen: {
      const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
      SDL_DisplayMode wanted{};
      SDL_DisplayMode chosen{};
      if (mode == WindowMode::SizedFullscreen) {
        wanted.w = to_int(width);
        wanted.h = to_int(height);
        if (SDL_GetClosestDisplayMode(display, &wanted, &chosen) == nullptr) {
          SDL_GetDesktopDisplayMode(display, &chosen);
        }
      } else {
        SDL_GetDesktopDisplayMode(display, &chosen);
      }
      SDL_SetWindowDisplayMode(window_, &chosen);
      result = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN);
      break;
    }
  }
  if (result != 0) spdlog::warn("Could not change the window mode: {}", SDL_GetError());
  mode_ = mode;
}

void Window::apply(WindowSettings& settings) {
  if (settings.title != applied_.title) SDL_SetWindowTitle(window_, settings.title.c_str());
  if (settings.resizable != applied_.resizable) {
    SDL_SetWindowResizable(window_, settings.resizable ? SDL_TRUE : SDL_FALSE);
  }
  if ((settings.width != applied_.width || settings.height != applied_.height) && mode_ == WindowMode::Windowed) {
    SDL_SetWindowSize(window_, std::max(1, to_int(settings.width)), std::max(1, to_int(settings.height)));
  }
  if (settings.mode != mode_) set_mode(settings.mode, settings.width, settings.height);
  if (settings.maximize_request) {
    if (*settings.maximize_request) {
      SDL_MaximizeWindow(window_);
    } else {
      SDL_RestoreWindow(window_);
    }
    settings.maximize_request.reset();
  }
  applied_ = settings;
}

bool Window::set_icon(const IconImage& icon) {
  if (!icon.valid()) {
    spdlog::error("Window icon has no pixels");
    return false;
  }
  // SDL only reads the pixels; the surface does not outlive this call.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint8_t*>(icon.rgba.data()), to_int(icon.width), to_int(icon.height), 32,
      to_int(icon.width * 4), SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    spdlog::error("Could not make the window icon: {}", SDL_GetError());
    return false;
  }
  SDL_SetWindowIcon(window_, surface);
  SDL_FreeSurface(surface);
  return true;
}

void Window::set_frame_pacing(bool on) {
  if (!on) {
    pacer_.reset();
  } else if (!pacer_) {
    pacer_ = std::make_unique<FramePacer>(refresh_period(0));
  }
}

void Window::swap_buffers() {
  // Without vsync the timer paces alone, and waits before the present: frames
  // then reach the screen at even intervals however unevenly they cost to
  // draw. With vsync the swap waits for the display; the timer, after it,
  // only keeps a swap that does not block from spinning.
  if (pacer_ && !vsync_) pacer_->wait();
  SDL_GL_SwapWindow(window_);
  if (pacer_ && vsync_) pacer_->wait();
}

void Window::make_current() { SDL_GL_MakeCurrent(window_, context_); }

std::string Window::title() const { return SDL_GetWindowTitle(window_); }

Size Window::size() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return {static_cast<std::uint32_t>(std::max(0, width)), static_cast<std::uint32_t>(std::max(0, height))};
}

Size Window::drawable_size() const {
  int width = 0;
  int height = 0;
  SDL_GL_GetDrawableSize(window_, &width, &height);
  return {static_cast<std::uint32_t>(std::max(0, width)), static_cast<std::uint32_t>(std::max(0, height))};
}

bool Window::maximized() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_MAXIMIZED) != 0; }

}  // namespace engine::window
