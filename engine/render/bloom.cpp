/*
 * Turns bloom settings into numbers for the blur chain: a blend weight per mip, and a soft
 * threshold for colours entering it. Both routes repair their settings through `sanitized` first,
 * so callers may pass raw values. The functions keep no state, and `bloom_prefilter` takes its
 * curve from `bloom_threshold_params`.
 */
#include "engine/render/bloom.hpp"

#include <algorithm>
#include <cmath>

namespace engine::render {
namespace {

float finite_or(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

}  // namespace

BloomSettings sanitized(const BloomSettings& s) {
  const BloomSettings defaults;
  BloomSettings out = s;
  if (std::isnan(s.intensity)) {
    out.intensity = 0.0F;
  } else if (std::isinf(s.intensity)) {
    out.intensity = s.intensity > 0.0F ? 1.0F : 0.0F;
  }
  out.intensity = std::max(out.intensity, 0.0F);
  out.low_frequency_boost = std::max(finite_or(s.low_frequency_boost, defaults.low_frequency_boost), 0.0F);
  // Stopping at 0.999 keeps the exponent 1 / (1 - curvature) in `bloom_blend_factor` finite, at
  // most about 1000.
  out.low_frequency_boost_curvature = std::clamp(
      finite_or(s.low_frequency_boost_curvature, defaults.low_frequency_boost_curvature), 0.0F, 0.999F);
  out.high_pass_frequency = finite_or(s.high_pass_frequency, defaults.high_pass_frequency);
  // This value is a divisor in `bloom_blend_factor`, so it must stay above zero.
  if (out.high_pass_frequency <= 0.0F) out.high_pass_frequency = 1e-3F;
  out.prefilter_threshold = std::max(finite_or(s.prefilter_threshold, 0.0F), 0.0F);
  out.prefilter_threshold_softness = std::clamp(finite_or(s.prefilter_threshold_softness, 0.0F), 0.0F, 1.0F);
  return out;
}

float bloom_blend_factor(const BloomSettings& raw, float mip, float max_mip) {
  const BloomSettings s = sanitized(raw);
  const float t = max_mip > 0.0F ? std::clamp(mip / max_mip, 0.0F, 1.0F) : 0.0F;
  // With curvature 0.95 the exponent is 20, so t = 0.1 already gives 1 - 0.9^20, about 0.88 of the
  // full boost.
  float boost = (1.0F - std::pow(1.0F - t, 1.0F / (1.0F - s.low_frequency_boost_curvature))) * s.low_frequency_boost;
  const float high_pass = 1.0F - std::clamp((t - s.high_pass_frequency) / s.high_pass_frequency, 0.0F, 1.0F);
  if (s.composite_mode == BloomCompositeMode::EnergyConserving) boost *= 1.0F - s.intensity;
  return (s.intensity + boost) * high_pass;
}

glm::vec4 bloom_threshold_params(const BloomSettings& raw) {
  const BloomSettings s = sanitized(raw);
  const float knee = s.prefilter_threshold * s.prefilter_threshold_softness;
  // The small term keeps the division finite when the knee is 0.
  return {s.prefilter_threshold, s.prefilter_threshold - knee, 2.0F * knee, 0.25F / (knee + 1e-5F)};
}

glm::vec3 bloom_prefilter(const BloomSettings& settings, glm::vec3 color) {
  const glm::vec4 p = bloom_threshold_params(settings);
  const float brightness = std::max(color.r, std::max(color.g, color.b));
  // Threshold 1 and softness 0.5 at brightness 1 give soft 0.5, then 0.125 after squaring and
  // scaling, so light fades in before the threshold.
  float soft = std::clamp(brightness - p.y, 0.0F, p.z);
  soft = soft * soft * p.w;
  float contribution = std::max(brightness - p.x, soft);
  contribution /= std::max(brightness, 1e-5F);
  return color * contribution;
}

}  // namespace engine::render
