// The arena: the fixed frame a run is played in.
//
// On entering Game (GameEnterSet::BuildLevel) ArenaPlugin builds, all marked
// GameCleanup, at z = 0, unrotated:
//   "Spawnables-Pass Barrier" at (0, 360) and (0, -360), 1000 x 30: stops the
//       players, lets mobs, segments and projectiles through (memberships
//       0x2, filter 0xFFFFFFFE)
//   "Barrier" walls at (500, 0) and (-500, 0), 30 x 10000, and at (0, 2250),
//       3000 x 30 (default groups)
//   barriers are fixed bodies with restitution 1.0 and friction 0.0 (both
//   averaged), collision events on, and ArenaBarrierComponent
//   "Despawn Gate" at (0, -600), a 1000 x 50 sensor without a body
//   four BarrierGlow effects 5 units inside the pass barriers and side walls,
//       stretched along them and scaled across them by `sprite_scale`.
//
// Every frame of play, `despawn_gates_system` removes (with its children) each
// spawnable whose sensor overlap with the gate has just started, and reports a
// mob or mob segment with a defense interaction in a MobReachedBottomGateEvent
// (what it is and that interaction), read before the removal takes effect.
#pragma once

#include <glm/vec2.hpp>

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/objective.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::arena {

// Marks the despawn gate.
struct DespawnGateComponent {};

void spawn_barrier(engine::ecs::Commands& commands, glm::vec2 position, glm::vec2 size);
void spawn_spawnables_pass_barrier(engine::ecs::Commands& commands, float y);

void spawn_barriers_system(engine::ecs::Commands commands,
                           engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnEffectEvent> effects,
                           engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters);
void spawn_despawn_gates_system(engine::ecs::Commands commands);

void despawn_gates_system(
    engine::ecs::Commands commands, engine::ecs::EventReader<engine::physics::EntityCollisionEvent> collisions,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<DespawnGateComponent>> gates,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::spawnable::SpawnableComponent>>
        spawnables,
    engine::ecs::Query<const spawnable::mob::MobComponent&> mobs,
    engine::ecs::Query<const spawnable::mob::mob_segment::MobSegmentComponent&> segments,
    engine::ecs::EventWriter<zephyrion_interface::objective::MobReachedBottomGateEvent> reached_gate);

struct ArenaPlugin {
  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::arena
