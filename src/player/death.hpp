// Ships at zero health explode and are removed; with no ship left the run
// ends in defeat. Between games the joined players are forgotten.
//
// The run end is sent in every frame that finds no ship, until the state
// changes; a ship removed in one frame is gone in the next, so the defeat
// follows the last explosion by one frame.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/run.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"

namespace zephyrion::player {

void player_death_system(
    engine::ecs::Commands commands, engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Query<engine::ecs::Entity, const engine::transform::Transform&,
                       const zephyrion_interface::health::HealthComponent&,
                       engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        ships,
    engine::ecs::EventWriter<zephyrion_interface::run::RunEndEvent> run_end,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnEffectEvent> effects,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds);

void players_reset_system(engine::ecs::ResMut<zephyrion_interface::player::PlayersResource> players);

}  // namespace zephyrion::player
