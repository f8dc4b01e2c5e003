// Building a run when it starts, emptying it when it is over, and the run's
// end: the defense objective at the bottom gate and the state change that a
// RunEndEvent asks for.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/objective.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/run.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::run {

// The run that a new game plays.
inline constexpr std::string_view kPlayedRun = "test_run";

// On entering InitializeRun: builds the run "test_run", makes its first level
// with phases and that level's first phase current (with the phase's music;
// levels without phases before it are passed over), requests `Game` and logs
// "Run initialized".
void init_run_system(engine::ecs::ResMut<zephyrion_interface::run::CurrentRunProgressResource> progress,
                     engine::ecs::Res<zephyrion_interface::run::PremadeRunsResource> runs,
                     engine::ecs::Res<zephyrion_interface::run::PremadeLevelsResource> levels,
                     engine::ecs::ResMut<engine::ecs::NextState<zephyrion_interface::states::AppStates>> next_state,
                     engine::ecs::EventWriter<zephyrion_interface::audio::ChangeBackgroundMusicEvent> music,
                     engine::ecs::EventWriter<zephyrion_interface::run::CyclePhaseEvent> cycle_phase);

// Empties the run and clears both ability restrictions.
void run_reset_system(engine::ecs::ResMut<zephyrion_interface::run::CurrentRunProgressResource> progress,
                      engine::ecs::ResMut<zephyrion_interface::player::InputRestrictionsAtSpawn> restrictions);

// Applies each bottom-gate arrival to the current level's defense (Damage:
// DefenseDamage sound, Heal: DefenseHeal sound); sends
// RunEndEvent(DefenseObjectiveFailed) in every frame the defense is 0. A
// level without an objective leaves the arrivals unread.
void handle_objective_system(
    engine::ecs::ResMut<zephyrion_interface::run::CurrentRunProgressResource> progress,
    engine::ecs::EventReader<zephyrion_interface::objective::MobReachedBottomGateEvent> reached_gate,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::EventWriter<zephyrion_interface::run::RunEndEvent> run_ends);

// Victory requests `Victory`; any other outcome requests `GameOver` and logs
// "Players destroyed" or "Defense objective failed". The last event read wins.
void run_end_system(engine::ecs::EventReader<zephyrion_interface::run::RunEndEvent> run_ends,
                    engine::ecs::ResMut<engine::ecs::NextState<zephyrion_interface::states::AppStates>> next_state);

}  // namespace zephyrion::run
