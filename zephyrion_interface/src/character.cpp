/*
 * Vets a character record as it is read, reporting only the first unusable field in the order
 * tested below.
 */
#include "zephyrion_interface/src/character.hpp"

#include <cmath>

namespace zephyrion_interface::character {

namespace {
// Zero passes; NaN needs no case of its own because isfinite rejects it.
bool usable(float value) { return std::isfinite(value) && value >= 0.0f; }
}  // namespace

std::string character_problem(const Character& c) {
  if (!usable(c.shields_recharge_rate)) return "shields_recharge_rate must be a finite number of seconds, not negative";
  // Both axes share one message, so (10, -1) is rejected without saying that y failed.
  if (!usable(c.collider_dimensions.x) || !usable(c.collider_dimensions.y)) {
    return "collider_dimensions must be finite and not negative";
  }
  if (!usable(c.collider_density)) return "collider_density must be finite and not negative";
  if (!usable(c.projectile_despawn_time)) return "projectile_despawn_time must be a finite number of seconds, not negative";
  if (!usable(c.cooldown_multiplier)) return "cooldown_multiplier must be finite and not negative";
  return {};
}

}  // namespace zephyrion_interface::character
