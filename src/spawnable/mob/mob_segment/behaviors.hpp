// What mob segments do every frame of play.
//
// `mob_segment_execute_behavior_system` (set ExecuteBehavior) runs each
// segment's `MobSegmentComponent::behaviors` in list order:
//   - `DealDamageToPlayerOnImpact`: every player contact, the segment's
//     contact damage scaled by the player's incoming-damage factor, when it
//     rounds above 0;
//   - `ReceiveDamageOnImpact`: every contact with a mob, another segment or a
//     player still present, that side's contact damage (a player's unscaled),
//     when above 0;
//   - `DieAtZeroHealth`: at health 0: explosion sound and effect, the loot
//     roll, removal with children, `MobSegmentDestroyedEvent`;
//   - `RandomRotation`: the joint motor aims at a new random angle in
//     [low_angle, high_angle] each frame;
//   - `FerritharaxProtectHead`, `FerritharaxAttack`: the joint motor aims at
//     the record's angle;
//   - `SpawnMob("group")`: the segment's spawner group (see behavior_support.hpp);
//   - `DisableWeapons`: every weapon of the segment is switched off.
//
// `mob_segment_apply_disconnected_behaviors_system` (set
// ApplyDisconnectedBehaviors) gives every segment that hung from a mob or
// segment destroyed this frame, directly or further down, its kind's
// `disconnected_behaviors` (a kind without any keeps its list). Joints are
// left as they are.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "zephyrion_interface/src/loot.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_data.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"
#include "zephyrion_interface/src/spawnable/item.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable::mob::mob_segment {

void mob_segment_execute_behavior_system(
    engine::ecs::Commands commands, engine::ecs::EventReader<zephyrion_interface::collision::SortedCollisionEvent> collisions,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<MobSegmentComponent>, const engine::transform::Transform&,
                       engine::ecs::Mut<engine::physics::ImpulseJoint>,
                       const zephyrion_interface::health::HealthComponent&,
                       engine::ecs::OptMut<zephyrion_interface::weapon::WeaponsComponent>>
        segments,
    engine::ecs::Query<engine::ecs::Entity, const zephyrion_interface::player::PlayerIncomingDamageComponent&> players,
    engine::ecs::Res<zephyrion_interface::loot::LootDropsResource> loot, engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnEffectEvent> effects,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnConsumableEvent> consumables,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnItemEvent> items,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnMobEvent> spawn_mob,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::MobSegmentDestroyedEvent> destroyed,
    engine::ecs::EventWriter<zephyrion_interface::health::DamageDealtEvent> damage);

void mob_segment_apply_disconnected_behaviors_system(
    engine::ecs::EventReader<zephyrion_interface::spawnable::MobDestroyedEvent> mobs_destroyed,
    engine::ecs::EventReader<zephyrion_interface::spawnable::MobSegmentDestroyedEvent> segments_destroyed,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<MobSegmentComponent>, const engine::physics::ImpulseJoint&>
        segments,
    engine::ecs::Res<MobSegmentsResource> segment_data);

}  // namespace zephyrion::spawnable::mob::mob_segment
