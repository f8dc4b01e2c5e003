#pragma once
// Internal: the bloom pass. Blurs a camera's HDR image through a chain of
// half-size levels (13-tap downsample, the first with the soft threshold;
// then back up, each level tent-filtered and blended into the one above with
// the weights of bloom.hpp). The finished blur is `result()`, which the
// tonemap pass mixes into the image with the weight `run` returns.
//
// The levels are those of a chain whose first level has half the image's size
// (at most 512 pixels on its longer side), but that first, sharpest level is
// not made: the chain starts at a quarter, and its top level stands in for the
// missing one (a half-size copy of the image differs from the quarter-size one
// by detail the blur removes anyway). The weights stay those of the full chain;
// for additive bloom the stand-in is scaled so that the blur carries the light
// the full chain would (energy conserving bloom carries it at any scale). That
// halves the pixels of the whole chain, whose cost is its first levels.
//
// Where the rasteriser runs on the CPU (see `small_levels_on_cpu`) each pass
// costs waking and waiting for its threads whatever its size, and the small
// levels are nearly all that: those below the last one of at most
// kCpuLevelPixels pixels are worked out on the CPU instead, with the same
// filters, from one read back of that level, and the level goes back up with
// the levels below mixed in, tent-filtered. On graphics hardware, where a read back stalls
// the pipeline, every level stays a pass.

#include <vector>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/bloom.hpp"
#include "engine/render/gl_util.hpp"
#include "engine/render/pass_common.hpp"
#include "engine/render/renderer.hpp"

namespace engine::render::detail {

class BloomPass {
 public:
  // Throws std::runtime_error when the driver refuses a program.
  explicit BloomPass(bool small_levels_on_cpu = false);
  ~BloomPass();
  BloomPass(const BloomPass&) = delete;
  BloomPass& operator=(const BloomPass&) = delete;

  // The chain for images of `size` (throws std::runtime_error when the driver
  // refuses a target; the chain is then empty).
  void create_targets(glm::ivec2 size);
  void destroy_targets();

  // Blurs `source` into result `slot` (0 or 1: two cameras tonemapped in one
  // pass keep a blur each); returns the weight of the blur, 0 when there is
  // nothing to mix.
  float run(const BloomSettings& settings, const RenderTarget& source, int slot, const FullscreenTriangle& triangle,
            RenderStats& stats);
  // The weight `run` returns, and how much brighter than an even colour's
  // prefiltered colour the finished blur of that colour is (1 for energy
  // conserving bloom): what the blur of a camera that shows one colour adds.
  float weight(const BloomSettings& settings) const;
  float level_sum(const BloomSettings& settings) const;
  // The finished blur (0 before the chain exists).
  GLuint result(int slot) const {
    if (tents_.empty()) return 0;
    return slot == 0 ? tents_.front().color : second_result_.color;
  }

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
  // The levels from `first_cpu_level_` down, on the CPU: reads back the level
  // above them, mixes their blur into it and writes that, tent-filtered, to
  // `tent_target`.
  void run_small_levels(const BloomSettings& s, const RenderTarget& tent_target);
  // The weight of the chain's level `i` (counted from the missing first level when it is skipped).
  float level_factor(const BloomSettings& s, std::size_t i) const;

  Downsample downsample_[2];  // [0] the first pass (from the image), [1] the others
  GLuint tent_program_ = 0;
  GLuint upsample_program_ = 0;
  std::vector<RenderTarget> mips_;
  std::vector<RenderTarget> tents_;  // each level tent-filtered; the first is the finished blur
  RenderTarget second_result_;       // the finished blur of slot 1
  std::size_t skipped_ = 0;          // 1 when the half-size level is left out
  bool small_levels_on_cpu_ = false;
  std::size_t first_cpu_level_ = 0;  // levels from here on are worked out on the CPU (none when mips_.size())
  struct CpuLevel {
    glm::ivec2 size{0, 0};
    std::vector<glm::vec4> texels;  // rows from the bottom, as GL stores them
  };
  std::vector<CpuLevel> cpu_levels_;  // [0] the level read back, then the ones below it
  std::vector<glm::vec4> cpu_tent_;
};

}  // namespace engine::render::detail
