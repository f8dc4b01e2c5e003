// despawn_timer_system: removes spawnables whose despawn timer has run out.
//
// Every frame it advances the `DespawnTimerComponent` timer of each entity by
// the frame's time and, when the timer finished during that advance, queues
// the despawn of the entity with all its descendants. The spawnable plugin
// runs it in the per-frame update while the game is being played.
#pragma once

#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/time/time.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable {

void despawn_timer_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<zephyrion_interface::spawnable::DespawnTimerComponent>>
        timers,
    engine::ecs::Commands commands);

}  // namespace zephyrion::spawnable
