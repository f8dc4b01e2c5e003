// consumable_execute_behavior_system: a player flying into a consumable
// collects it.
//
// Every frame it reads the unread sorted collision events once. For each
// consumable (in query order), for each entry of its `consumable_behaviors`
// (all `ApplyEffectsOnImpact`), and for each `PlayerToConsumableIntersection`
// naming that consumable:
//   1. the consumable is despawned with its children (a second despawn in the
//      same frame, by a second player or a second entry, finds it gone);
//   2. a `ConsumableDespawn` burst is requested at its translation, unrotated,
//      scale (sprite_scale, sprite_scale, 1);
//   3. a `Text(ConsumableCollected(kind))` effect is requested at its
//      translation with its own scale, unrotated;
//   4. when the event's player has inventory, health and outgoing-damage
//      components: a `ConsumablePickup` sound, then the effects in list order
//      with `apply_consumable_effect`.
// Steps 1 to 3 happen even when the player entity is gone. Events of other
// kinds, and events naming something that is not a consumable, are ignored.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"

namespace zephyrion::spawnable::consumable {

// Applies one effect to a player, touching (and so marking as changed) only
// the component it alters. Every sum stops at its ceiling instead of wrapping:
//   GainHealth n       health = min(health + n, max_health)   (HealthComponent)
//   GainArmor n        armor + n                                (HealthComponent)
//   GainMoney n        money + n                                (PlayerInventoryComponent)
//   GainProjectiles n  projectile_count + n                     (PlayerOutgoingDamageComponent)
void apply_consumable_effect(const zephyrion_interface::spawnable::ConsumableEffect& effect,
                             engine::ecs::Mut<zephyrion_interface::player::PlayerInventoryComponent>& inventory,
                             engine::ecs::Mut<zephyrion_interface::health::HealthComponent>& health,
                             engine::ecs::Mut<zephyrion_interface::player::PlayerOutgoingDamageComponent>& outgoing);

void consumable_execute_behavior_system(
    engine::ecs::EventReader<zephyrion_interface::collision::SortedCollisionEvent> collisions,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnEffectEvent> effects,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::Query<engine::ecs::Entity, const zephyrion_interface::spawnable::ConsumableComponent&,
                       const engine::transform::Transform&>
        consumables,
    engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::player::PlayerInventoryComponent>,
                       engine::ecs::Mut<zephyrion_interface::health::HealthComponent>,
                       engine::ecs::Mut<zephyrion_interface::player::PlayerOutgoingDamageComponent>>
        players,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters, engine::ecs::Commands commands);

}  // namespace zephyrion::spawnable::consumable
