/*
 * Applies hits, healing and shield recharge to unsigned counters, where a plain subtraction below
 * 0 would wrap to a huge value.
 */
#include "zephyrion_interface/src/health.hpp"

#include <cmath>
#include <limits>

namespace zephyrion_interface::health {

namespace {
// Compares with max - b because a + b would already have wrapped.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) noexcept {
  return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}
std::uint64_t saturating_sub(std::uint64_t a, std::uint64_t b) noexcept { return a > b ? a - b : 0; }
}  // namespace

HealthComponent::HealthComponent(std::uint64_t starting_health, std::uint64_t starting_shields,
                                 float recharge_period_seconds)
    : health(starting_health),
      max_health(starting_health),
      shields(starting_shields),
      max_shields(starting_shields) {
  // Tested first so that a NaN, infinite or negative period never reaches the timer.
  const bool usable = std::isfinite(recharge_period_seconds) && recharge_period_seconds > 0.0f;
  shields_recharge_timer = engine::time::Timer::from_seconds(usable ? recharge_period_seconds : 0.0,
                                                             engine::time::TimerMode::Repeating);
}

void HealthComponent::take_damage(std::uint64_t damage) noexcept {
  // Even a hit of 0 damage uses up an armor point.
  if (armor > 0) {
    armor -= 1;
    return;
  }
  if (shields >= damage) {
    shields -= damage;
    return;
  }
  // Taken before shields are cleared. With 3 shields and 4 health, a hit of 10 leaves 7 over and
  // health stops at 0.
  const std::uint64_t overflow = damage - shields;
  shields = 0;
  health = saturating_sub(health, overflow);
}

void HealthComponent::heal(std::uint64_t amount) noexcept {
  const std::uint64_t raised = saturating_add(health, amount);
  health = raised < max_health ? raised : max_health;
}

void HealthComponent::regenerate_shields(engine::time::Duration delta) noexcept {
  // Ticks even at full shields, so the first point after a hit can come sooner than a whole
  // period.
  shields_recharge_timer.tick(delta);
  if (shields_recharge_timer.just_finished() && shields < max_shields) shields += 1;
}

}  // namespace zephyrion_interface::health
