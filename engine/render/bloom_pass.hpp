#pragma once
// Internal: the bloom pass. Blurs a camera's HDR image through a chain of
// half-size levels (13-tap downsample, the first with the soft threshold, or
// for the first a plain 4x4 box: see BloomFirstFilter;
// then back up, each level tent-filtered and blended into the one above with
// the weights of bloom.hpp). The finished blur is `result()`, which the
// tonemap pass mixes into the image with the weight `weight` gives.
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
// Two cameras tonemapped in one pass are bloomed in the same passes too:
// each pass draws both chains' level at once (two colour attachments), so the
// pair costs the passes of one.
//
// Where the rasteriser runs on the CPU (see `small_levels_on_cpu`) each pass
// costs waking and waiting for its threads whatever its size, and every level
// but the first is small enough for that to be nearly all it costs: only the
// first level (made from the image) is a pass; it is read back, the levels
// below it are worked out on the CPU with the same filters (each run along
// the rows, then down the columns), and it goes back up with the levels below
// mixed in, tent-filtered. On graphics hardware, where a read back stalls the
// pipeline, every level stays a pass.

#include <vector>

#include <epoxy/gl.h>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/bloom.hpp"
#include "engine/render/gl_util.hpp"
#include "engine/render/pass_common.hpp"
#include "engine/render/renderer.hpp"

namespace engine::render::detail {

// A texel of a level held on the CPU (RGBA, as read back), four floats the
// compiler keeps in one vector register.
using BloomTexel = float __attribute__((vector_size(16)));

// Where a bilinear sample reads along one axis: the texels on either side
// (clamped to the edge) and the share of the second.
struct BloomTap {
  int i0 = 0, i1 = 0;
  float f = 0.0F;
};

class BloomPass {
 public:
  // Throws std::runtime_error when the driver refuses a program.
  // `box_first_level`: the first level averages the 4x4 pixels of the image
  // each of its pixels stands for, instead of the 13-tap filter (see
  // BloomFirstFilter).
  explicit BloomPass(bool small_levels_on_cpu = false, bool box_first_level = false);
  ~BloomPass();
  BloomPass(const BloomPass&) = delete;
  BloomPass& operator=(const BloomPass&) = delete;

  // The chains for images of `size` (throws std::runtime_error when the driver
  // refuses a target; the chains are then empty).
  void create_targets(glm::ivec2 size);
  void destroy_targets();

  // An image to blur into result `slot` (0 or 1: two cameras tonemapped in
  // one pass keep a blur each).
  struct Job {
    BloomSettings settings;
    const RenderTarget* source = nullptr;
    int slot = 0;
  };
  // Blurs one image, or two (of one size, into slots 0 and 1) in the same
  // passes; an image whose blur has no weight (nothing to mix) is left out.
  void run(const Job* jobs, int count, const FullscreenTriangle& triangle, RenderStats& stats);
  // The weight the blur is mixed in with, and how much brighter than an even colour's
  // prefiltered colour the finished blur of that colour is (1 for energy
  // conserving bloom): what the blur of a camera that shows one colour adds.
  float weight(const BloomSettings& settings) const;
  float level_sum(const BloomSettings& settings) const;
  // The finished blur (0 before the chains exist).
  GLuint result(int slot) const {
    const Chain& c = chains_[slot == 0 ? 0 : 1];
    return c.tents.empty() ? 0 : c.tents.front().color;
  }

 private:
  // One level per entry: the downsampled (then blended) level, and its tent-filtered copy.
  struct Chain {
    std::vector<RenderTarget> mips, tents;
  };
  // The programs of one pass, for one chain ([0]) and for two ([1]).
  struct Downsample {
    GLuint program = 0;
    GLint texel = -1, threshold[2] = {-1, -1};
  };
  struct Upsample {
    GLuint program = 0;
    GLint factor[2] = {-1, -1}, alpha[2] = {-1, -1};
  };
  // Binds the level's target(s): a chain's own, or the framebuffer drawing both chains' level.
  void bind_level(bool tents, std::size_t level, const Job* jobs, int count);
  void release();
  // The levels from `first_cpu_level_` down, on the CPU: reads back the level
  // above them from `chain`, mixes their blur into it and writes that,
  // tent-filtered, to the chain's tent target of that level.
  void run_small_levels(const BloomSettings& s, const Chain& chain);
  // The weight of the chain's level `i` (counted from the missing first level when it is skipped).
  float level_factor(const BloomSettings& s, std::size_t i) const;

  Downsample downsample_[2][2];  // [first pass (from the image)?][two chains?]
  GLuint tent_program_[2] = {0, 0};
  Upsample upsample_[2];
  Chain chains_[2];
  std::vector<GLuint> pair_mips_, pair_tents_;  // per level, framebuffers drawing both chains
  std::size_t levels_ = 0;
  std::size_t skipped_ = 0;  // 1 when the half-size level is left out
  bool small_levels_on_cpu_ = false;
  std::size_t first_cpu_level_ = 0;  // levels from here on are worked out on the CPU (none when levels_)
  struct CpuLevel {
    glm::ivec2 size{0, 0};
    std::vector<BloomTexel> texels;  // rows from the bottom, as GL stores them
  };
  std::vector<CpuLevel> cpu_levels_;  // [0] the level read back, then the ones below it
  std::vector<BloomTexel> cpu_tent_;
  // The filters of the passes, on levels held on the CPU (scratch rows and
  // sampling places kept between frames).
  void cpu_downsample(const CpuLevel& src, CpuLevel& dst);
  void cpu_tent(const CpuLevel& src, std::vector<BloomTexel>& dst);
  void cpu_blend_up(const std::vector<BloomTexel>& below, glm::ivec2 below_size, CpuLevel& dst, float f, bool additive);
  std::vector<BloomTexel> cpu_rows_a_, cpu_rows_b_;
  std::vector<BloomTap> cpu_taps_x_[5];
};

}  // namespace engine::render::detail
