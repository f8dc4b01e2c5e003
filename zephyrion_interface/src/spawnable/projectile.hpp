// Projectiles in flight: `ProjectileBehavior` and `ProjectileComponent`.
//
// Every projectile carries a `ProjectileComponent`: what it does on hits and
// over time (its kind's behaviours followed by one `TimedDespawn` of the
// shot's lifetime), the damage of a hit, the entity that fired it, how long
// it has been alive and its kind, whose faction decides whom it hurts. The
// projectile spawner puts it on; the projectile behaviours change only
// `time_alive`; the collision sorting reads `damage`, `source` and
// `projectile_type`.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "engine/ecs/entity.hpp"
#include "engine/ron/binding.hpp"
#include "zephyrion_interface/src/spawnable/kinds.hpp"

namespace zephyrion_interface::spawnable {

namespace projectile_behavior {
struct ExplodeOnIntersection {
  friend constexpr bool operator==(ExplodeOnIntersection, ExplodeOnIntersection) noexcept { return true; }
};
struct ExplodeOnContact {
  friend constexpr bool operator==(ExplodeOnContact, ExplodeOnContact) noexcept { return true; }
};
struct DealDamageOnIntersection {
  friend constexpr bool operator==(DealDamageOnIntersection, DealDamageOnIntersection) noexcept { return true; }
};
struct DealDamageOnContact {
  friend constexpr bool operator==(DealDamageOnContact, DealDamageOnContact) noexcept { return true; }
};
// Written `TimedDespawn(despawn_time: 2.5)`.
struct TimedDespawn {
  float despawn_time = 0.0f;
  friend bool operator==(const TimedDespawn&, const TimedDespawn&) = default;
};
}  // namespace projectile_behavior

using ProjectileBehavior =
    std::variant<projectile_behavior::ExplodeOnIntersection, projectile_behavior::ExplodeOnContact,
                 projectile_behavior::DealDamageOnIntersection, projectile_behavior::DealDamageOnContact,
                 projectile_behavior::TimedDespawn>;
inline constexpr std::array<std::string_view, 5> projectile_behavior_names{
    "ExplodeOnIntersection", "ExplodeOnContact", "DealDamageOnIntersection", "DealDamageOnContact", "TimedDespawn"};

struct ProjectileComponent {
  std::vector<ProjectileBehavior> behaviors;
  std::uint64_t damage = 0;
  engine::ecs::Entity source;    // the entity that fired it (may be gone by now)
  float time_alive = 0.0f;       // seconds
  ProjectileType projectile_type;
};

}  // namespace zephyrion_interface::spawnable

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Record<zephyrion_interface::spawnable::projectile_behavior::TimedDespawn> {
  using T = zephyrion_interface::spawnable::projectile_behavior::TimedDespawn;
  static constexpr std::string_view name = "TimedDespawn";
  static constexpr auto fields = std::tuple{field("despawn_time", &T::despawn_time)};
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::ProjectileBehavior> {
  static constexpr std::string_view name = "ProjectileBehavior";
  static constexpr auto variants = std::tuple{
      unit("ExplodeOnIntersection", zephyrion_interface::spawnable::projectile_behavior::ExplodeOnIntersection{}),
      unit("ExplodeOnContact", zephyrion_interface::spawnable::projectile_behavior::ExplodeOnContact{}),
      unit("DealDamageOnIntersection", zephyrion_interface::spawnable::projectile_behavior::DealDamageOnIntersection{}),
      unit("DealDamageOnContact", zephyrion_interface::spawnable::projectile_behavior::DealDamageOnContact{}),
      record<zephyrion_interface::spawnable::projectile_behavior::TimedDespawn>("TimedDespawn"),
  };
};
