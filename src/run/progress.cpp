/*
 * Starts a run, clears it, and decides when it ends. `init_run_system` fills the shared progress
 * resource and requests the game state; `handle_objective_system` then changes the defense stored
 * in that resource and sends an end event when it is used up. `run_end_system` turns end events
 * into state requests, and `run_reset_system` puts the resource back to its empty value.
 */
#include "src/run/progress.hpp"

#include <spdlog/spdlog.h>

namespace zephyrion::run {

namespace rn = zephyrion_interface::run;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::audio::SoundEffectType;
using zephyrion_interface::states::AppStates;

void init_run_system(engine::ecs::ResMut<rn::CurrentRunProgressResource> progress,
                     engine::ecs::Res<rn::PremadeRunsResource> runs, engine::ecs::Res<rn::PremadeLevelsResource> levels,
                     engine::ecs::ResMut<engine::ecs::NextState<AppStates>> next_state,
                     engine::ecs::EventWriter<zephyrion_interface::audio::ChangeBackgroundMusicEvent> music,
                     engine::ecs::EventWriter<rn::CyclePhaseEvent> cycle_phase) {
  rn::CurrentRunProgressResource& run = progress.get();
  // The run must be generated before `start_next_level`, which takes its levels from it.
  run.generate_premade(kPlayedRun, *runs, *levels);
  run.start_next_level(cycle_phase, music);
  // Play is requested once the run is in place, because the systems that advance it run only in
  // `Game`.
  next_state->set(AppStates::Game);
  spdlog::info("Run initialized");
}

void run_reset_system(engine::ecs::ResMut<rn::CurrentRunProgressResource> progress,
                      engine::ecs::ResMut<zephyrion_interface::player::InputRestrictionsAtSpawn> restrictions) {
  *progress = rn::CurrentRunProgressResource{};
  // A lesson clears its restrictions only on completion, so a run that ends in the middle of one
  // would otherwise carry them into the next game.
  restrictions->forbid_slot_one_ability_reason.reset();
  restrictions->forbid_slot_two_ability_reason.reset();
}

void handle_objective_system(
    engine::ecs::ResMut<rn::CurrentRunProgressResource> progress,
    engine::ecs::EventReader<zephyrion_interface::objective::MobReachedBottomGateEvent> reached_gate,
    engine::ecs::EventWriter<PlaySoundEffectEvent> sounds, engine::ecs::EventWriter<rn::RunEndEvent> run_ends) {
  const rn::CurrentRunProgressResource& run = progress.read();
  if (!run.current_level || !run.current_level->objective) return;
  // A reference into the run itself, so each arrival acts on the defense left by the one before
  // and the result lasts beyond this frame.
  auto& defense = progress->current_level->objective->defense();
  using Variant = zephyrion_interface::spawnable::DefenseInteraction::Variant;
  reached_gate.for_each([&](const zephyrion_interface::objective::MobReachedBottomGateEvent& event) {
    // Every variant other than Damage is handled as a gain.
    if (event.defense_interaction.variant == Variant::Damage) {
      defense.take_damage(event.defense_interaction.amount);
      sounds.send(PlaySoundEffectEvent{SoundEffectType(SoundEffectKind::DefenseDamage)});
    } else {
      defense.gain_defense(event.defense_interaction.amount);
      sounds.send(PlaySoundEffectEvent{SoundEffectType(SoundEffectKind::DefenseHeal)});
    }
  });
  // Tested once after all arrivals, so what counts is the defense left at the end, not a value
  // passed through on the way. It is also reached in frames without arrivals.
  if (defense.defense == 0) run_ends.send(rn::RunEndEvent{rn::RunOutcomeType::DefenseObjectiveFailed});
}

void run_end_system(engine::ecs::EventReader<rn::RunEndEvent> run_ends,
                    engine::ecs::ResMut<engine::ecs::NextState<AppStates>> next_state) {
  run_ends.for_each([&](const rn::RunEndEvent& event) {
    switch (event.outcome) {
      case rn::RunOutcomeType::Victory: next_state->set(AppStates::Victory); break;
      case rn::RunOutcomeType::PlayersDestroyed:
        next_state->set(AppStates::GameOver);
        spdlog::info("Players destroyed");
        break;
      case rn::RunOutcomeType::DefenseObjectiveFailed:
        next_state->set(AppStates::GameOver);
        spdlog::info("Defense objective failed");
        break;
    }
  });
}

}  // namespace zephyrion::run
