/*
 * Bounds a light's power with early returns, so only positive values below the cap pass unchanged.
 */
#include "engine/render/light.hpp"

#include <cmath>

namespace engine::render {

float sanitized_power(float value) {
  if (std::isnan(value) || value <= 0.0F) return 0.0F;
  if (!(value < kMaxLightPower)) return kMaxLightPower;
  return value;
}

}  // namespace engine::render
