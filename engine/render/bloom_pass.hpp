#pragma once
// Internal: the bloom pass. Blurs a camera's HDR image through a chain of
// half-size levels (13-tap downsample, the first with the soft threshold;
// then back up, each level tent-filtered and blended into the one above with
// the weights of bloom.hpp). The finished blur is `result()`, which the
// tonemap pass mixes into the image with the weight `run` returns.

#include <vector>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "engine/render/bloom.hpp"
#include "engine/render/gl_util.hpp"
#include "engine/render/pass_common.hpp"
#include "engine/render/renderer.hpp"

namespace engine::render::detail {

class BloomPass {
 public:
  // Throws std::runtime_error when the driver refuses a program.
  BloomPass();
  ~BloomPass();
  BloomPass(const BloomPass&) = delete;
  BloomPass& operator=(const BloomPass&) = delete;

  // The chain for images of `size` (throws std::runtime_error when the driver
  // refuses a target; the chain is then empty).
  void create_targets(glm::ivec2 size);
  void destroy_targets();

  // Blurs `source`; returns the weight of the blur, 0 when there is nothing to mix.
  float run(const BloomSettings& settings, const RenderTarget& source, const FullscreenTriangle& triangle,
            RenderStats& stats);
  // The finished blur (0 before the chain exists).
  GLuint result() const { return tents_.empty() ? 0 : tents_.front().color; }

 private:
  struct Downsample {
    GLuint program = 0;
    GLint texel = -1, threshold = -1;
  };
  void tent(const RenderTarget& src, const RenderTarget& dst, const FullscreenTriangle& triangle,
            RenderStats& stats);
  void blend(const BloomSettings& s, float f, const RenderTarget& src, const RenderTarget& dst,
             const FullscreenTriangle& triangle, RenderStats& stats);
  void release();

  Downsample downsample_[2];  // [0] the first pass (from the image), [1] the others
  GLuint tent_program_ = 0;
  GLuint upsample_program_ = 0;
  std::vector<RenderTarget> mips_;
  std::vector<RenderTarget> tents_;  // each level tent-filtered; the first is the finished blur
};

}  // namespace engine::render::detail
