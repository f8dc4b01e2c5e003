// What collecting an item does. Each behaviour is one system that reads the
// unread sorted collision events once and acts on every
// `PlayerToItemIntersection` whose item carries its component and whose
// player has a `HealthComponent`:
//   - on_collect_increase_max_health_system: `max_health` + amount (stopping
//     at the largest count, never wrapping; health unchanged), logs
//     "Max health increased by <amount>";
//   - on_collect_full_heal_system: `health` = `max_health`, logs
//     "Fully healed player".
// Both then despawn the item (deferred; a second despawn in the same frame
// finds it gone), except that the increase leaves an item that also carries
// `OnCollectFullHeal` to the full heal: the increase runs first and its
// commands apply before the heal runs, so removing the item there would
// cancel the heal. An item without the system's component, or a toucher
// without health, is left alone by that system. Items play no sound and
// spawn no effect.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "src/spawnable/item/item_data.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/health.hpp"

namespace zephyrion::spawnable::item {

void on_collect_increase_max_health_system(
    engine::ecs::EventReader<zephyrion_interface::collision::SortedCollisionEvent> collisions,
    engine::ecs::Query<const OnCollectIncreaseMaxHealth&, engine::ecs::Opt<OnCollectFullHeal>> items,
    engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::health::HealthComponent>> players,
    engine::ecs::Commands commands);

void on_collect_full_heal_system(
    engine::ecs::EventReader<zephyrion_interface::collision::SortedCollisionEvent> collisions,
    engine::ecs::Query<const OnCollectFullHeal&> items,
    engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::health::HealthComponent>> players,
    engine::ecs::Commands commands);

}  // namespace zephyrion::spawnable::item
