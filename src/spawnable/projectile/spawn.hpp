// spawn_projectile_system: every fire event becomes a fire sound and the
// shot's projectiles.
//
// For each `FireWeaponEvent`, in the order sent:
//   1. the shot's sound is requested, once, whatever follows (also for a
//      count of 0, which spawns nothing);
//   2. the ammunition's `ProjectileData` is looked up; a kind without data, or
//      `Bullet(Neutral)`, which has no sprite sheet, stops the game with a
//      logged error (std::runtime_error out of the frame);
//   3. every projectile starts at the same point (`spawn_point` of the
//      event's transform: the transform the event carries, so a shot whose
//      firer was removed in the same frame still flies from where it was
//      fired), at the kind's depth, turned by direction + the firer's turn
//      about z, scaled by size * sprite_scale;
//   4. its velocity is its spread velocity turned by the firer's turn, plus
//      the firer's linear velocity carried by the event (and whatever random
//      parts the event's motion has);
//   5. it is a dynamic body with locked rotation and a box collider of the
//      kind's half extents (scaled with the entity), collision events on,
//      collision groups by faction (memberships 0x1 | F, filter
//      0xFFFFFFFC & ~F with F = 0x8 ally, 0x10 enemy, 0x20 neutral), a sensor
//      unless the kind is solid; it carries the kind's sheet at frame 0 tinted
//      1 + bloom_intensity * bloom colour, its animation, a
//      `ProjectileComponent` (the kind's behaviours followed by a
//      `TimedDespawn` of the shot's lifetime), a `SpawnableComponent` capped
//      at `max_speed`, `GameCleanup` and the name "Blast" or "Bullet".
#pragma once

#include <cstdint>

#include "engine/ecs/ecs.hpp"
#include "engine/physics/collision_groups.hpp"
#include "src/assets/projectile.hpp"
#include "src/spawnable/projectile/projectile_data.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable::projectile {

// The collision groups of a projectile of `faction`.
engine::physics::CollisionGroups projectile_collision_groups(zephyrion_interface::spawnable::Faction faction) noexcept;

void spawn_projectile_system(
    engine::ecs::EventReader<zephyrion_interface::weapon::FireWeaponEvent> fire_events,
    engine::ecs::Res<ProjectileResource> projectiles, engine::ecs::Res<assets::ProjectileAssets> sheets,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Res<zephyrion_interface::game::GameOptions> options,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds, engine::ecs::Commands commands);

}  // namespace zephyrion::spawnable::projectile
