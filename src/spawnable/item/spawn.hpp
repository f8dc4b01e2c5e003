// spawn_item_system: every item request becomes a drifting pickup with a
// sensor collider, built like a consumable but never tinted.
//
// For each `SpawnItemEvent`, in the order sent, the kind's `ItemData` is
// looked up (a kind without data stops the game with a logged error,
// std::runtime_error out of the frame) and one entity is spawned with the
// placeholder sheet of `ItemAssets` at frame 0 in plain white, the kind's
// animation, a dynamic body with locked rotation, a fresh draw of the initial
// motion as its velocity, the transform (x, y, z_level) unrotated with scale
// (sprite_scale, sprite_scale, 1), a sensor box of half extents
// collider_dimensions * sprite_scale / 2 (scaled once more by the physics
// with the entity), collision events on, `ItemComponent`, a
// `SpawnableComponent` from the data, `AttractToClosestPlayerComponent` when
// the movement behaviours include `AttractToPlayer`, `GameCleanup` and the
// kind's name. Then each entry of `item_behaviors`, in order, adds its
// component (`OnCollectIncreaseMaxHealth`, `OnCollectFullHeal`); a repeated
// entry replaces the earlier one.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "src/assets/item.hpp"
#include "src/spawnable/item/item_data.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/spawnable/item.hpp"

namespace zephyrion::spawnable::item {

void spawn_item_system(engine::ecs::EventReader<zephyrion_interface::spawnable::SpawnItemEvent> requests,
                       engine::ecs::Res<ItemResource> items, engine::ecs::Res<assets::ItemAssets> sheets,
                       engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
                       engine::ecs::Commands commands);

}  // namespace zephyrion::spawnable::item
