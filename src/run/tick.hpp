// The run tick: once per frame of play it advances the current phase of the
// current level, spawns what the phase calls for, ends the phase when its end
// condition holds, moves on to the next phase or level, and reports victory
// when no level is left.
//
//   FormationSpawn  a formation drawn from the pool each time `spawn_timer`
//                   finishes (the timer then restarts with the formation's
//                   period); ends when `phase_timer` finishes
//   Break           ends when `phase_timer` finishes
//   Boss            the boss spawns when `spawn_timer` finishes; from the next
//                   frame on, the first unread BossesDestroyedEvent ends it
//   Tutorial        the lesson's step (lesson.hpp); ends when it is complete
//
// A phase's timers first tick in the frame after it became current. After a
// level's last phase ended, the next frame cycles the level and starts the first
// phase of the next level with phases (levels without phases are passed over
// in that frame); once no level is left, every frame sends
// RunEndEvent(Victory).
#pragma once

#include <vector>

#include "engine/ecs/ecs.hpp"
#include "engine/input/action_state.hpp"
#include "engine/random/random.hpp"
#include "engine/time/duration.hpp"
#include "engine/time/time.hpp"
#include "src/run/formation.hpp"
#include "src/spawnable/mob/events.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/input.hpp"
#include "zephyrion_interface/src/objective.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/run.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"

namespace zephyrion::run {

using PlayerActionState = engine::input::ActionState<zephyrion_interface::input::PlayerAction>;
using zephyrion_interface::player::InputRestrictionsAtSpawn;

// What one frame of a phase reads and writes.
struct PhaseContext {
  engine::time::Duration delta{0};
  const FormationPoolsResource& pools;
  engine::random::Rng& rng;
  InputRestrictionsAtSpawn& restrictions;
  // The action states of the player entities in play.
  std::vector<const PlayerActionState*> players;
  engine::ecs::EventReader<spawnable::mob::BossesDestroyedEvent>& bosses_destroyed;
  engine::ecs::EventReader<zephyrion_interface::spawnable::MobDestroyedEvent>& mobs_destroyed;
  engine::ecs::EventReader<zephyrion_interface::spawnable::MobSegmentDestroyedEvent>& segments_destroyed;
  engine::ecs::EventReader<zephyrion_interface::objective::MobReachedBottomGateEvent>& reached_gate;
  engine::ecs::EventWriter<SpawnFormationEvent>& formations;
  engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnMobEvent>& spawn_mobs;
  engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent>& sounds;
  engine::ecs::EventWriter<zephyrion_interface::run::CyclePhaseEvent>& cycle_phase;
  engine::ecs::EventWriter<zephyrion_interface::audio::ChangeBackgroundMusicEvent>& music;
};

// One frame of the level's current phase (the level has one); when the phase
// ends: logs "Phase completed", cycles the phase and starts the next one.
void tick_level(zephyrion_interface::run::Level& level, PhaseContext& context);

// The formation part of a formation phase: ticks `spawn_timer` and, when it
// finished, draws and announces a formation and restarts the timer with the
// formation's period.
void tick_spawn_timer(zephyrion_interface::run::FormationSpawnPhase& phase, PhaseContext& context);

void tick_run_system(
    engine::ecs::ResMut<zephyrion_interface::run::CurrentRunProgressResource> progress,
    engine::ecs::Res<engine::time::Time> time, engine::ecs::Res<FormationPoolsResource> pools,
    engine::ecs::Query<const PlayerActionState&, engine::ecs::With<zephyrion_interface::player::PlayerComponent>> players,
    engine::ecs::ResMut<InputRestrictionsAtSpawn> restrictions,
    engine::ecs::EventReader<spawnable::mob::BossesDestroyedEvent> bosses_destroyed,
    engine::ecs::EventReader<zephyrion_interface::spawnable::MobDestroyedEvent> mobs_destroyed,
    engine::ecs::EventReader<zephyrion_interface::spawnable::MobSegmentDestroyedEvent> segments_destroyed,
    engine::ecs::EventReader<zephyrion_interface::objective::MobReachedBottomGateEvent> reached_gate,
    engine::ecs::EventWriter<SpawnFormationEvent> formations,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnMobEvent> spawn_mobs,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::EventWriter<zephyrion_interface::run::RunEndEvent> run_ends,
    engine::ecs::EventWriter<zephyrion_interface::run::CyclePhaseEvent> cycle_phase,
    engine::ecs::EventWriter<zephyrion_interface::audio::ChangeBackgroundMusicEvent> music);

}  // namespace zephyrion::run
