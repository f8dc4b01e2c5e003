// The offscreen OpenGL context of a test program: one hidden SDL window with
// an OpenGL 3.3 core context, made on first use and kept until the process
// ends, with one renderer over it.
//
// Where it renders: the tests run with SDL_VIDEODRIVER=offscreen (set by
// CTest), which gives EGL on the device platform (EGL_EXT_platform_device, no
// window system, no X11 or Wayland connection). The device is chosen
// explicitly: Mesa's software rasteriser (llvmpipe), whatever graphics
// hardware the machine has, so every machine draws the same pixels and no
// hardware driver is loaded (see choose_software_egl_device in the .cpp).
// Setting SDL_HINT_EGL_DEVICE=<index> in the environment overrides it.
//
//   class MyRender : public zephyrion::testing::GlTest {};
//   TEST_F(MyRender, Draws) { auto image = render_and_read(frame); ... }
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "engine/render/renderer.hpp"

struct SDL_Window;

namespace zephyrion::testing {

// Empty when the context could be made; else why not. Makes it on first use.
const std::string& gl_context_error();
// The hidden window that owns the context (null when it could not be made).
SDL_Window* gl_window();
// Grows the hidden window, and with it the default framebuffer, to at least
// width x height pixels (it starts at 256 x 256). Empty when the framebuffer
// is that large afterwards; else why not.
std::string ensure_gl_window_size(int width, int height);
// The renderer shared by the program's tests (requires the context).
engine::render::Renderer& gl_renderer();
// Renders the frame and reads the whole default framebuffer back (rows from the top).
engine::render::ImageData render_and_read(const engine::render::Frame& frame);

// A 64x64 frame seen by a 3-D camera at (0, 0, 50) looking down -z, without
// tonemapping or dither. At z = 0 one world unit is about 1.55 pixels.
engine::render::Frame frame_3d();

// A test fixture that fails when no 3.3 core context can be had.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  engine::render::Renderer& renderer() { return gl_renderer(); }
  engine::render::ImageData render_and_read(const engine::render::Frame& frame) {
    return testing::render_and_read(frame);
  }
};

// Path of a font shipped with the system (DejaVu Sans).
const char* test_font_path();

}  // namespace zephyrion::testing
