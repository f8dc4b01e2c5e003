// The game's collision events: physics contacts and sensor overlaps sorted by
// the kinds of the two entities.
//
// src/collision reads the physics engine's raw events, recognises players,
// mobs, mob segments, projectiles, consumables, items and arena barriers, and
// sends one `SortedCollisionEvent` per pair (two for a pair of mobs, of mob
// segments or of bullets: one for each party). Contacts are reported when they
// end, sensor overlaps when they begin; in a frame all contact events come
// before all overlap events. Every reacting system reads these, never the raw
// events.
//
// Each variant names its entities by role. `*_damage` is the named party's own
// damage, except `colliding_*_damage`, the other party's (what this one
// takes). `projectile_*` are the projectile's values; `projectile_source` is
// the entity that fired it.
//
//   events.for_each([&](const SortedCollisionEvent& e) {
//     if (const auto* hit = std::get_if<MobToProjectileIntersection>(&e)) ...
//   });
#pragma once

#include <cstdint>
#include <variant>

#include "engine/ecs/entity.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion_interface::collision {

using engine::ecs::Entity;
using spawnable::Faction;

struct PlayerToProjectileIntersection {
  Entity player_entity;
  Entity projectile_entity;
  Faction projectile_faction = Faction::Enemy;
  std::uint64_t projectile_damage = 0;
  friend bool operator==(const PlayerToProjectileIntersection&, const PlayerToProjectileIntersection&) = default;
};

struct PlayerToConsumableIntersection {
  Entity player_entity;
  Entity consumable_entity;
  friend bool operator==(const PlayerToConsumableIntersection&, const PlayerToConsumableIntersection&) = default;
};

struct PlayerToItemIntersection {
  Entity player_entity;
  Entity item_entity;
  friend bool operator==(const PlayerToItemIntersection&, const PlayerToItemIntersection&) = default;
};

struct PlayerToMobContact {
  Entity player_entity;
  Entity mob_entity;
  std::uint64_t player_damage = 0;
  std::uint64_t mob_damage = 0;
  friend bool operator==(const PlayerToMobContact&, const PlayerToMobContact&) = default;
};

struct PlayerToMobSegmentContact {
  Entity player_entity;
  Entity mob_segment_entity;
  std::uint64_t player_damage = 0;
  std::uint64_t mob_segment_damage = 0;
  friend bool operator==(const PlayerToMobSegmentContact&, const PlayerToMobSegmentContact&) = default;
};

struct PlayerToProjectileContact {
  Entity player_entity;
  Entity projectile_entity;
  Faction projectile_faction = Faction::Enemy;
  std::uint64_t projectile_damage = 0;
  friend bool operator==(const PlayerToProjectileContact&, const PlayerToProjectileContact&) = default;
};

struct MobToProjectileIntersection {
  Entity mob_entity;
  Entity projectile_entity;
  Faction mob_faction = Faction::Enemy;
  Faction projectile_faction = Faction::Ally;
  std::uint64_t projectile_damage = 0;
  Entity projectile_source;
  friend bool operator==(const MobToProjectileIntersection&, const MobToProjectileIntersection&) = default;
};

struct MobToProjectileContact {
  Entity mob_entity;
  Entity projectile_entity;
  Faction mob_faction = Faction::Enemy;
  Faction projectile_faction = Faction::Ally;
  std::uint64_t projectile_damage = 0;
  Entity projectile_source;
  friend bool operator==(const MobToProjectileContact&, const MobToProjectileContact&) = default;
};

struct MobSegmentToProjectileIntersection {
  Entity mob_segment_entity;
  Entity projectile_entity;
  Faction mob_segment_faction = Faction::Enemy;
  Faction projectile_faction = Faction::Ally;
  std::uint64_t projectile_damage = 0;
  friend bool operator==(const MobSegmentToProjectileIntersection&,
                         const MobSegmentToProjectileIntersection&) = default;
};

struct MobSegmentToProjectileContact {
  Entity mob_segment_entity;
  Entity projectile_entity;
  Faction mob_segment_faction = Faction::Enemy;
  Faction projectile_faction = Faction::Ally;
  std::uint64_t projectile_damage = 0;
  friend bool operator==(const MobSegmentToProjectileContact&, const MobSegmentToProjectileContact&) = default;
};

// One per mob of the pair; the damage is the other mob's.
struct MobToMobContact {
  Entity mob_entity;
  std::uint64_t colliding_mob_damage = 0;
  friend bool operator==(const MobToMobContact&, const MobToMobContact&) = default;
};

struct MobToMobSegmentContact {
  Entity mob_entity;
  Entity mob_segment_entity;
  std::uint64_t mob_damage = 0;
  std::uint64_t mob_segment_damage = 0;
  friend bool operator==(const MobToMobSegmentContact&, const MobToMobSegmentContact&) = default;
};

// One per segment of the pair; the damage is the other segment's.
struct MobSegmentToMobSegmentContact {
  Entity mob_segment_entity;
  std::uint64_t colliding_mob_segment_damage = 0;
  friend bool operator==(const MobSegmentToMobSegmentContact&, const MobSegmentToMobSegmentContact&) = default;
};

// One per bullet of a pair of bullets, with its own faction.
struct ProjectileToProjectileContact {
  Entity projectile_entity;
  Faction projectile_faction = Faction::Enemy;
  friend bool operator==(const ProjectileToProjectileContact&, const ProjectileToProjectileContact&) = default;
};

struct MobToBarrierContact {
  Entity mob_entity;
  friend bool operator==(const MobToBarrierContact&, const MobToBarrierContact&) = default;
};

using SortedCollisionEvent =
    std::variant<PlayerToProjectileIntersection, PlayerToConsumableIntersection, PlayerToItemIntersection,
                 PlayerToMobContact, PlayerToMobSegmentContact, PlayerToProjectileContact,
                 MobToProjectileIntersection, MobToProjectileContact, MobSegmentToProjectileIntersection,
                 MobSegmentToProjectileContact, MobToMobContact, MobToMobSegmentContact,
                 MobSegmentToMobSegmentContact, ProjectileToProjectileContact, MobToBarrierContact>;

}  // namespace zephyrion_interface::collision
