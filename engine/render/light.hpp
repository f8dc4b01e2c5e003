#pragma once
// Lights of the 3-D pass.
//
// `PointLight`: a light at `position` (world space) of luminous power
// `intensity` in lumens, reaching out to `range` (its contribution fades
// smoothly to zero there). `AmbientLight`: a uniform light of `brightness`
// (80 by default) over every lit surface. Both are seen through a fixed camera
// exposure of EV100 9.7 (`kExposure`), so 80 ambient gives a dim fill and a
// bright point light needs millions of lumens nearby.
//
// `sanitized_power` guards a light's power before it reaches the GPU: NaN or
// negative gives 0, +inf or anything above kMaxLightPower gives
// kMaxLightPower, so a runaway flare saturates instead of poisoning the image.

#include "engine/render/color.hpp"

#include <glm/vec3.hpp>

namespace engine::render {

inline constexpr float kMaxLightPower = 1e20F;
// 1 / (1.2 * 2^9.7): the photometric exposure of a camera at EV100 9.7.
inline constexpr float kExposure = 1.0F / (1.2F * 831.7464F);

struct PointLight {
  glm::vec3 position{0.0F};
  Color color = kWhite;
  float intensity = 800.0F;  // lumens
  float range = 20.0F;
  float radius = 0.0F;
  bool operator==(const PointLight&) const = default;
};

struct AmbientLight {
  Color color = kWhite;
  float brightness = 80.0F;
  bool operator==(const AmbientLight&) const = default;
};

float sanitized_power(float value);

}  // namespace engine::render
