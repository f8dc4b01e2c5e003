// Sorting the physics engine's collision events into the game's
// `SortedCollisionEvent`s.
//
// `contact_collision_system` looks at contacts between solid bodies when they
// end (stopped events, whatever their flags); `intersection_collision_system`
// at sensor overlaps when they begin (started events flagged sensor and
// nothing else). Each ranks the two entities by kind — player, then mob, then
// mob segment, then projectile (then item, for overlaps), barriers,
// consumables and unknown or despawned entities lowest — and sends the event
// of the pair with the higher-ranked entity first in its name; pairs that no
// row names send nothing. The contact sorter also asks for the contact sounds.
// `CollisionPlugin` registers the event and puts the two sorters in their
// chained sets of the game's update, in Game while Playing.
#pragma once

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "zephyrion_interface/src/objective.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"
#include "zephyrion_interface/src/spawnable/item.hpp"

namespace zephyrion::collision {

using ContactPlayers = engine::ecs::Query<engine::ecs::Entity,
                                          const zephyrion_interface::player::PlayerOutgoingDamageComponent&>;
using IntersectionPlayers =
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::player::PlayerComponent>>;
using Mobs = engine::ecs::Query<const spawnable::mob::MobComponent&>;
using MobSegments = engine::ecs::Query<const spawnable::mob::mob_segment::MobSegmentComponent&>;
using Projectiles = engine::ecs::Query<const zephyrion_interface::spawnable::ProjectileComponent&>;
using Barriers = engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::objective::ArenaBarrierComponent>>;
using Consumables =
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::spawnable::ConsumableComponent>>;
using Items = engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::spawnable::ItemComponent>>;

void contact_collision_system(engine::ecs::EventReader<engine::physics::EntityCollisionEvent> raw,
                              ContactPlayers players, Mobs mobs, MobSegments segments, Barriers barriers,
                              Projectiles projectiles,
                              engine::ecs::EventWriter<zephyrion_interface::collision::SortedCollisionEvent> sorted,
                              engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds);

void intersection_collision_system(
    engine::ecs::EventReader<engine::physics::EntityCollisionEvent> raw, IntersectionPlayers players,
    Consumables consumables, Items items, Mobs mobs, MobSegments segments, Projectiles projectiles,
    engine::ecs::EventWriter<zephyrion_interface::collision::SortedCollisionEvent> sorted);

struct CollisionPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::collision
