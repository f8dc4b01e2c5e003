#pragma once
// Internal: the tonemap pass. Maps a camera's HDR image to the picture (an
// sRGB target that encodes and blends in linear light), mixing in its bloom
// and dithering as the camera asks; or two cameras' images at once, the
// second laid over the first in the shader (one full-screen pass instead of
// two, and the picture written once). The result covers the picture, or is
// blended (premultiplied) over it. One program per combination, built when
// first needed.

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

  struct Layer {
    const Camera* camera = nullptr;
    GLuint image = 0;
    GLuint bloom = 0;      // the finished blur
    float bloom_weight = 0.0F;  // 0: no bloom
    BloomCompositeMode bloom_mode = BloomCompositeMode::EnergyConserving;
  };

  // Draws one or two layers (`count`), the second over the first, into the
  // bound target of `size`; false (nothing drawn) when the program does not
  // build.
  bool draw(const Layer* layers, int count, glm::ivec2 size, bool covers, const FullscreenTriangle& triangle,
            RenderStats& stats);

 private:
  static constexpr int kVariants = 12;  // per layer: tonemapping x dither x bloom
  struct Program {
    GLuint program = 0;
    GLint bloom_weight[2] = {-1, -1};
    GLint inverse_size = -1;
  };
  static int variant(const Layer& layer);
  // The programs of one layer come first, then those of two (first + kVariants * (second + 1)).
  void build(int key);
  Program* program(int key);

  GLuint nearest_ = 0;  // sampler reading the images pixel for pixel (they are linear for bloom)
  std::array<Program, kVariants*(kVariants + 1)> programs_{};
  std::array<bool, kVariants*(kVariants + 1)> failed_{};  // did not build (logged once, not drawn)
};

}  // namespace engine::render::detail
