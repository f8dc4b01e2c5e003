/*
 * Advances the run by one frame. `tick_run_system` looks at the run's progress first: with no
 * current level it reports victory, and with no current phase it starts a level. Otherwise it
 * bundles its parameters into a `PhaseContext` and hands that to `tick_level`. There `step_phase`
 * picks the step by the phase's type and answers whether the phase is over, which alone decides if
 * the level cycles. Results leave as events, while timers and phases change in place inside the
 * progress resource.
 */
#include "src/run/tick.hpp"

#include <variant>

#include <spdlog/spdlog.h>

#include "src/run/lesson.hpp"

namespace zephyrion::run {

namespace sp = zephyrion_interface::spawnable;
namespace rn = zephyrion_interface::run;

void tick_spawn_timer(rn::FormationSpawnPhase& phase, PhaseContext& context) {
  phase.spawn_timer.tick(context.delta);
  // `just_finished` holds only for the tick that ran the timer out, so one expiry draws one
  // formation.
  if (!phase.spawn_timer.just_finished()) return;
  std::optional<Formation> formation = context.pools.get_random_formation(phase.formation_pool, context.rng);
  // A missing pool was reported; the timer stays finished, so no formation
  // comes for the rest of the phase.
  if (!formation) return;
  // Copied out first, because the next line moves the formation into the event and it is needed
  // again after that.
  const float period = formation->period;
  context.formations.send(SpawnFormationEvent{std::move(*formation)});
  // With a period of 2.5, the next draw comes after another 2.5 seconds of ticking; `reset` is
  // what lets the finished timer run again.
  phase.spawn_timer.set_duration(engine::time::from_seconds(period));
  phase.spawn_timer.reset();
  spdlog::info("Spawn timer duration reset to: {}", period);
}

namespace {

// One frame of the phase's own step; true when the phase ends.
bool step_phase(rn::LevelPhaseType& phase_type, PhaseContext& context) {
  // The branch is chosen at compile time from the type the variant holds. The last `else` takes
  // whatever is not named above it, so a new phase type without a `tutorial_lesson` member fails
  // to compile until it gets a branch.
  return std::visit(
      [&](auto& phase) -> bool {
        using P = std::decay_t<decltype(phase)>;
        if constexpr (std::is_same_v<P, rn::FormationSpawnPhase>) {
          // Runs before the phase timer is looked at, so a formation due in the phase's last frame
          // is still sent.
          tick_spawn_timer(phase, context);
          phase.phase_timer.tick(context.delta);
          return phase.phase_timer.just_finished();
        } else if constexpr (std::is_same_v<P, rn::BreakPhase>) {
          phase.phase_timer.tick(context.delta);
          return phase.phase_timer.just_finished();
        } else if constexpr (std::is_same_v<P, rn::BossPhase>) {
          // Tested before the tick below, so the frame that requests the boss cannot also end the
          // phase. Once the timer is finished it is no longer ticked, and the boss is requested
          // once.
          if (phase.spawn_timer.finished()) {
            if (context.bosses_destroyed.empty()) return false;
            // Uses up the remaining unread events too, so that they do not end a later boss phase.
            context.bosses_destroyed.clear();
            return true;
          }
          phase.spawn_timer.tick(context.delta);
          if (phase.spawn_timer.just_finished()) {
            context.spawn_mobs.send(sp::SpawnMobEvent{.mob_type = phase.mob_type, .position = phase.position, .boss = true});
          }
          return false;
        } else {
          return tutorial_step(phase.tutorial_lesson, context);
        }
      },
      phase_type.kind);
}

}  // namespace

void tick_level(rn::Level& level, PhaseContext& context) {
  if (!step_phase(level.current_phase->phase_type, context)) return;
  spdlog::info("Phase completed");
  // `init_phase` runs only when `cycle_phase` returns false. On true nothing is started here, and
  // the check for a missing phase in `tick_run_system` takes over in the next frame.
  if (!level.cycle_phase(context.cycle_phase)) level.init_phase(context.music);
}

void tick_run_system(
    engine::ecs::ResMut<rn::CurrentRunProgressResource> progress, engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Res<FormationPoolsResource> pools,
    engine::ecs::Query<const PlayerActionState&, engine::ecs::With<zephyrion_interface::player::PlayerComponent>> players,
    engine::ecs::ResMut<InputRestrictionsAtSpawn> restrictions,
    engine::ecs::EventReader<spawnable::mob::BossesDestroyedEvent> bosses_destroyed,
    engine::ecs::EventReader<sp::MobDestroyedEvent> mobs_destroyed,
    engine::ecs::EventReader<sp::MobSegmentDestroyedEvent> segments_destroyed,
    engine::ecs::EventReader<zephyrion_interface::objective::MobReachedBottomGateEvent> reached_gate,
    engine::ecs::EventWriter<SpawnFormationEvent> formations, engine::ecs::EventWriter<sp::SpawnMobEvent> spawn_mobs,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::EventWriter<rn::RunEndEvent> run_ends, engine::ecs::EventWriter<rn::CyclePhaseEvent> cycle_phase,
    engine::ecs::EventWriter<zephyrion_interface::audio::ChangeBackgroundMusicEvent> music) {
  rn::CurrentRunProgressResource& run = progress.get();
  if (!run.current_level) {
    run_ends.send(rn::RunEndEvent{rn::RunOutcomeType::Victory});
    return;
  }
  // The return below keeps `tick_level` from being reached without a phase, which it dereferences
  // unchecked.
  if (!run.current_level->current_phase) {
    run.start_next_level(cycle_phase, music);
    return;
  }
  // Apart from `delta` and the player list, the members are references, several of them to this
  // function's own parameters, so the context must not be kept beyond this call.
  PhaseContext context{
      .delta = time->delta(),
      .pools = *pools,
      .rng = engine::random::thread_rng(),
      .restrictions = restrictions.get(),
      .players = {},
      .bosses_destroyed = bosses_destroyed,
      .mobs_destroyed = mobs_destroyed,
      .segments_destroyed = segments_destroyed,
      .reached_gate = reached_gate,
      .formations = formations,
      .spawn_mobs = spawn_mobs,
      .sounds = sounds,
      .cycle_phase = cycle_phase,
      .music = music,
  };
  // Stores addresses, not copies; the list is built anew for each call and serves only this frame.
  for (const PlayerActionState& state : players) context.players.push_back(&state);
  tick_level(*run.current_level, context);
}

}  // namespace zephyrion::run
