// spawn_consumable_system: every consumable request becomes a drifting,
// glowing pickup with a sensor collider.
//
// For each `SpawnConsumableEvent`, in the order sent, the requested kind's
// `ConsumableData` is looked up (a kind without data stops the game with a
// logged error, std::runtime_error out of the frame) and one entity is
// spawned with:
//   - the kind's sheet from `ConsumableAssets` at frame 0, tinted
//     1 + bloom_intensity * bloom colour (alpha 1; white with bloom off), and
//     the kind's animation;
//   - a dynamic body with locked rotation, a fresh draw of the data's initial
//     motion as its velocity, and a sensor box of half extents
//     collider_dimensions * sprite_scale / 2, which the physics scales once
//     more by the entity's scale; collision events on;
//   - the transform (x, y, z_level), unrotated, scale (sprite_scale,
//     sprite_scale, 1);
//   - `ConsumableComponent` and `SpawnableComponent` (kind, movement
//     behaviours, speed, acceleration, deceleration) from the data;
//     `AttractToClosestPlayerComponent` when the behaviours include
//     `AttractToPlayer`; `GameCleanup`; the record's kind as its name.
// A consumable has no despawn timer: it lives until collected, removed at the
// bottom gate, or the game is left.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "src/assets/consumable.hpp"
#include "src/spawnable/consumable/consumable_data.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"

namespace zephyrion::spawnable::consumable {

void spawn_consumable_system(
    engine::ecs::EventReader<zephyrion_interface::spawnable::SpawnConsumableEvent> requests,
    engine::ecs::Res<ConsumableResource> consumables, engine::ecs::Res<assets::ConsumableAssets> sheets,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Res<zephyrion_interface::game::GameOptions> options, engine::ecs::Commands commands);

}  // namespace zephyrion::spawnable::consumable
