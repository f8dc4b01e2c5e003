#pragma once
// Internal: the tonemap pass. Maps a camera's HDR image to the picture (an
// sRGB target that encodes and blends in linear light), mixing in its bloom
// and dithering as the camera asks; it covers the picture, or is blended
// (premultiplied) over it. One program per combination, built when first
// needed.

#include <array>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "engine/render/bloom.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/gl_util.hpp"
#include "engine/render/pass_common.hpp"
#include "engine/render/renderer.hpp"

namespace engine::render::detail {

class TonemapPass {
 public:
  // Builds the most common program; throws std::runtime_error when the driver refuses it.
  TonemapPass();
  ~TonemapPass();
  TonemapPass(const TonemapPass&) = delete;
  TonemapPass& operator=(const TonemapPass&) = delete;

  struct Bloom {
    GLuint texture = 0;  // the finished blur
    float weight = 0.0F;  // 0: no bloom
    BloomCompositeMode mode = BloomCompositeMode::EnergyConserving;
  };

  // Draws `image` into the bound target of `size`; false (nothing drawn) when
  // the camera's program does not build.
  bool draw(const Camera& camera, const RenderTarget& image, const Bloom& bloom, glm::ivec2 size, bool covers,
            const FullscreenTriangle& triangle, RenderStats& stats);

 private:
  struct Program {
    GLuint program = 0;
    GLint bloom_weight = -1, inverse_size = -1;
  };
  // bloom: 0 none, 1 additive, 2 energy-conserving.
  static int variant(Tonemapping mode, bool dither, int bloom);
  void build(int variant);
  Program* program(int variant);

  std::array<Program, 12> programs_{};
  std::array<bool, 12> failed_{};  // variants that did not build (logged once, not drawn)
};

}  // namespace engine::render::detail
