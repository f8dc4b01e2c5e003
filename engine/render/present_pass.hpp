#pragma once
// Internal: the present pass. Puts the finished picture (8-bit sRGB) into the
// window: a copy of the encoded bytes, scaled when the window is larger than
// the driver lets us draw; a multisampled window cannot take a copy and is
// drawn into instead.

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "engine/render/gl_util.hpp"
#include "engine/render/pass_common.hpp"
#include "engine/render/renderer.hpp"

namespace engine::render::detail {

class PresentPass {
 public:
  // Throws std::runtime_error when the driver refuses the program.
  PresentPass();
  ~PresentPass();
  PresentPass(const PresentPass&) = delete;
  PresentPass& operator=(const PresentPass&) = delete;

  void present(const RenderTarget& picture, glm::ivec2 window_size, const FullscreenTriangle& triangle,
               RenderStats& stats) const;

  // Whether the window's framebuffer stores sRGB (it then encodes and blends
  // in linear light as the picture does, and can be drawn into directly).
  static bool window_encodes_srgb();

 private:
  GLuint program_ = 0;
};

}  // namespace engine::render::detail
