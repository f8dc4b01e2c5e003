// What mobs do every frame of play: `mob_execute_behavior_system` runs each
// mob's `MobComponent::behaviors` in list order against the frame's sorted
// collision events (set ExecuteBehavior, after collisions are sorted).
//
//   - `SpawnMob("group")`: advances the group's spawner timers by the frame
//     time; each spawner that fires requests one mob (see behavior_support.hpp).
//     Timers of groups the current list does not name stand still.
//   - `ExplodeOnImpact`: for every contact of this mob with a player, a mob
//     or a segment: explosion sound and effect, removal (no loot, no
//     destroyed event).
//   - `DealDamageToPlayerOnImpact`: for every player contact, the mob's
//     contact damage scaled by the player's incoming-damage factor, when it
//     rounds to more than 0.
//   - `ReceiveDamageOnImpact`: for every contact, the other side's contact
//     damage (a player's unscaled), when above 0.
//   - `DieAtZeroHealth`: at health 0: explosion sound and effect, the loot
//     roll, removal with children, `MobDestroyedEvent`.
// A removal takes effect after the system, so a mob removed early in the run
// still acts for the rest of it. Contacts naming entities that are gone are
// harmless: entities are only compared; a player no longer present is neither
// hurt nor hurts.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "zephyrion_interface/src/loot.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"
#include "zephyrion_interface/src/spawnable/item.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::mob {

// The explosion effect of a mob or segment dying or exploding at `translation`:
// no rotation, drawn at the sprite scale.
zephyrion_interface::spawnable::SpawnEffectEvent explosion_effect(const glm::vec3& translation, float sprite_scale);

void mob_execute_behavior_system(
    engine::ecs::Commands commands, engine::ecs::EventReader<zephyrion_interface::collision::SortedCollisionEvent> collisions,
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Res<zephyrion_interface::loot::LootDropsResource> loot,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<MobComponent>, const engine::transform::Transform&,
                       const zephyrion_interface::health::HealthComponent&,
                       engine::ecs::Opt<zephyrion_interface::spawnable::BossComponent>>
        mobs,
    engine::ecs::Query<engine::ecs::Entity, const zephyrion_interface::player::PlayerIncomingDamageComponent&> players,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnMobEvent> spawn_mob,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnEffectEvent> effects,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::EventWriter<zephyrion_interface::health::DamageDealtEvent> damage,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::MobDestroyedEvent> destroyed,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnConsumableEvent> consumables,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnItemEvent> items);

}  // namespace zephyrion::spawnable::mob
