#pragma once
// Test fixture: a hidden SDL window with an OpenGL 3.3 core context (the
// offscreen video driver gives EGL on Mesa's software rasteriser) and a
// Renderer over it. One context for the whole test program.

#include <memory>

#include <gtest/gtest.h>

#include "engine/render/renderer.hpp"

namespace engine::render::testing {

// Creates the window and context on first use; fails the test when no 3.3 core context can be had.
class GlTest : public ::testing::Test {
 protected:
  void SetUp() override;
  Renderer& renderer();
  // Renders the frame and reads the whole default framebuffer back (rows from the top).
  ImageData render_and_read(const Frame& frame);
};

// Path of a font shipped with the system (DejaVu Sans).
const char* test_font_path();

}  // namespace engine::render::testing
