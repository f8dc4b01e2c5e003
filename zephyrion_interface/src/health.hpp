// Health of players, mobs and mob segments.
//
// `HealthComponent` holds health, armor and shields. Damage reaches it only
// through `DamageDealtEvent` (src/health applies it with `take_damage`): one
// armor point absorbs one whole hit, whatever its size; otherwise shields take
// what they can and the rest comes off health. Every count stops at 0 and
// never wraps; `heal` never goes above `max_health`. Shields come back one
// point per completed period of `shields_recharge_timer`, at most one point
// per `regenerate_shields` call however long the frame was.
//
//   HealthComponent hull(80, 5, 1.0f);   // 80 health, 5 shields, a point a second
//   hull.take_damage(7);                  // shields 0, health 78
#pragma once

#include <cstdint>

#include "engine/ecs/entity.hpp"
#include "engine/time/duration.hpp"
#include "engine/time/timer.hpp"

namespace zephyrion_interface::health {

struct HealthComponent {
  std::uint64_t health = 0;
  std::uint64_t max_health = 0;
  std::uint64_t armor = 0;
  std::uint64_t shields = 0;
  std::uint64_t max_shields = 0;
  // Repeating; its period is the time between two regenerated shield points.
  engine::time::Timer shields_recharge_timer;

  HealthComponent() = default;
  // Full health and shields, no armor. A recharge period that is negative or
  // not finite counts as 0 (a point on every call while shields are short).
  HealthComponent(std::uint64_t starting_health, std::uint64_t starting_shields, float recharge_period_seconds);

  // One hit: armor first (one point, the hit is gone), then shields, then health.
  void take_damage(std::uint64_t damage) noexcept;
  // Health up by `amount`, at most to `max_health`.
  void heal(std::uint64_t amount) noexcept;
  // Advances the recharge timer; one shield point back when it completed a
  // period in this advance and shields are below `max_shields`.
  void regenerate_shields(engine::time::Duration delta) noexcept;

  bool is_destroyed() const noexcept { return health == 0; }
};

// `damage` dealt to `target` (a player, a mob or a mob segment).
struct DamageDealtEvent {
  std::uint64_t damage = 0;
  engine::ecs::Entity target;
  friend bool operator==(const DamageDealtEvent&, const DamageDealtEvent&) = default;
};

}  // namespace zephyrion_interface::health
