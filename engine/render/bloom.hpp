#pragma once
// Bloom settings of a camera and the math that turns them into the weights of
// the bloom passes.
//
// The renderer blurs a camera's HDR image through a chain of half-size mips
// (downsample, then upsample back) and mixes the blur into the image:
// - `prefilter_threshold` / `prefilter_threshold_softness`: only light brighter
//   than the threshold enters the blur, with a soft knee of
//   `threshold * softness` below it (0 threshold = everything blooms).
// - `intensity`: the base weight of every mip.
// - `low_frequency_boost` and its `curvature`: extra weight for the wide
//   (small) mips; curvature in [0, 1) bends the boost towards the widest ones.
// - `high_pass_frequency`: mips wider than this fraction of the chain fade out
//   (1.0 keeps every mip).
// - `composite_mode`: `Additive` adds the blur (image + blur * w);
//   `EnergyConserving` blends towards it (image * (1 - w) + blur * w), and
//   scales the boost by (1 - intensity).
// Bloom applies only while its camera renders in high dynamic range.
//
// Non-finite values are repaired by `sanitized` before use: a NaN intensity is
// 0, an infinite one clamps to [0, 1]; NaN or infinite other fields fall back
// to their defaults, so a bad value never spreads NaN over the screen.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render {

enum class BloomCompositeMode { EnergyConserving, Additive };

struct BloomSettings {
  float intensity = 0.15F;
  float low_frequency_boost = 0.7F;
  float low_frequency_boost_curvature = 0.95F;
  float high_pass_frequency = 1.0F;
  float prefilter_threshold = 0.0F;
  float prefilter_threshold_softness = 0.0F;
  BloomCompositeMode composite_mode = BloomCompositeMode::EnergyConserving;

  bool operator==(const BloomSettings&) const = default;
};

// The settings with every non-finite or out-of-range value repaired (see above).
BloomSettings sanitized(const BloomSettings& settings);

// Weight with which mip `mip` (0 = the sharpest) of a chain whose widest mip is
// `max_mip` is blended into the level above it. 0 when max_mip is 0 and mip > 0.
float bloom_blend_factor(const BloomSettings& settings, float mip, float max_mip);

// The soft-threshold prefilter applied to a colour before it enters the chain.
glm::vec3 bloom_prefilter(const BloomSettings& settings, glm::vec3 color);

// (threshold, threshold - knee, 2 * knee, 0.25 / knee) as the shader takes it.
glm::vec4 bloom_threshold_params(const BloomSettings& settings);

}  // namespace engine::render
