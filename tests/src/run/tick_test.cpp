// The run tick in an app: what each kind of phase does while it is current and
// when it ends, the cycling of phases with their music, and the victory once
// no level is left.

#include <chrono>
#include <string>
#include <utility>
#include <vector>
#include <variant>

#include <gtest/gtest.h>

#include "tests/src/run/run_app.hpp"
#include "tests/support/log.hpp"

namespace zephyrion::run::test {
namespace {

namespace rn = zephyrion_interface::run;
namespace sp = zephyrion_interface::spawnable;
using namespace std::chrono_literals;
using zephyrion_interface::audio::BGMusicType;
using zephyrion_interface::audio::ChangeBackgroundMusicEvent;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

// Two pools: "one" with a single formation (a pawn and a coin, period 0.9 s)
// and an empty "none" that no run plays.
RunTexts pools_text() {
  static const std::string pools =
      "(formation_pools: {\"one\": [(formation_spawnables: [(spawnable_type: Mob(Enemy(Pawn)), position: (10, 500)),"
      " (spawnable_type: Consumable(Money3), position: (0, 400)), (spawnable_type: Effect(MobExplosion), position:"
      " (0, 0))], weight: 1.0, period: 0.9)], \"none\": []})";
  RunTexts texts = built_in_run_texts();
  texts.formation_pools = pools;
  return texts;
}

rn::LevelPhaseType formations(std::chrono::nanoseconds length, std::chrono::nanoseconds first, std::string pool) {
  return rn::FormationSpawnPhase{once(length), once(first), std::move(pool)};
}
rn::LevelPhaseType pause(std::chrono::nanoseconds length) { return rn::BreakPhase{once(length)}; }
rn::LevelPhaseType boss(std::chrono::nanoseconds wait) {
  return rn::BossPhase{sp::MobType(sp::EnemyMobType::Ferritharax), {0.0f, 600.0f}, once(wait)};
}

// Frames until the current phase changes (at most `limit`); the frames run.
int frames_until_cycle(RunApp& run, int limit) {
  run.take<rn::CyclePhaseEvent>();
  for (int i = 1; i <= limit; ++i) {
    run.frames(1);
    if (!run.take<rn::CyclePhaseEvent>().empty()) return i;
  }
  return -1;
}

TEST(RunTick, FormationPhaseSpawnsOnItsSpawnTimerAndEndsOnItsPhaseTimer) {
  RunApp run(pools_text());
  testing::CapturedLog log;
  // 2.8 s long, the first formation after 1 s, then every 0.9 s: at 1.0, 1.9
  // and 2.8 s, the last in the frame in which the phase ends.
  run.start({level_of({phase(formations(2800ms, 1s, "one")), phase(pause(10s))})});
  run.take<rn::CyclePhaseEvent>();  // the first phase's own
  std::vector<int> formation_frames;
  int ended = -1;
  for (int frame = 1; frame <= 40 && ended < 0; ++frame) {  // frame 1 ran in start()
    if (frame > 1) run.frames(1);
    if (!run.take<SpawnFormationEvent>().empty()) formation_frames.push_back(frame);
    if (!run.take<rn::CyclePhaseEvent>().empty()) ended = frame;
  }
  EXPECT_EQ(formation_frames, (std::vector<int>{10, 19, 28}));
  EXPECT_EQ(ended, 28);
  EXPECT_EQ(log.count("Spawn timer duration reset to: 0.9"), 3u);
  EXPECT_EQ(log.count("Phase completed"), 1u);
  EXPECT_TRUE(std::holds_alternative<rn::BreakPhase>(run.level().current_phase->phase_type.kind));
  ASSERT_EQ(run.level().completed_phases.size(), 1u);
  EXPECT_TRUE(std::get<rn::FormationSpawnPhase>(run.level().completed_phases[0].phase_type.kind).phase_timer.finished());
}

TEST(RunTick, ADrawnFormationBecomesItsMobAndConsumableRequests) {
  RunApp run(pools_text());
  run.start({level_of({phase(formations(5s, 100ms, "one"))})});  // falls due in the first frame of Game
  const auto mobs = run.take<sp::SpawnMobEvent>();
  const auto coins = run.take<sp::SpawnConsumableEvent>();
  ASSERT_EQ(mobs.size(), 1u);
  EXPECT_EQ(mobs[0].mob_type, sp::MobType(sp::EnemyMobType::Pawn));
  EXPECT_EQ(mobs[0].position, glm::vec2(10.0f, 500.0f));
  EXPECT_FALSE(mobs[0].boss);
  ASSERT_EQ(coins.size(), 1u);
  EXPECT_EQ(coins[0].consumable_type, sp::ConsumableType::Money3);
}

TEST(RunTick, AMissingPoolIsReportedOnceAndThePhaseStillEnds) {
  RunApp run(pools_text());
  testing::CapturedLog log;
  run.start({level_of({phase(formations(1s, 200ms, "nowhere")), phase(pause(10s))})});
  EXPECT_EQ(frames_until_cycle(run, 20), 9);
  EXPECT_EQ(log.count("error No formation pool found for given key: nowhere"), 1u);
  EXPECT_TRUE(run.take<SpawnFormationEvent>().empty());
}

TEST(RunTick, BreakEndsOnItsTimer) {
  RunApp run;
  run.start({level_of({phase(pause(1s)), phase(pause(10s))})});
  EXPECT_EQ(frames_until_cycle(run, 20), 9);  // the 10th tick, counting the one in start()
}

TEST(RunTick, BossPhaseSpawnsItsBossAndEndsOnceTheBossesAreDestroyed) {
  RunApp run;
  run.start({level_of({phase(boss(500ms)), phase(pause(10s))})});
  run.frames(1);
  // Destroyed-boss reports while the spawn timer runs are never looked at.
  run.send(spawnable::mob::BossesDestroyedEvent{});
  run.frames(2);
  EXPECT_TRUE(run.take<sp::SpawnMobEvent>().empty());
  run.frames(1);  // fifth tick: the boss is sent
  const auto bosses = run.take<sp::SpawnMobEvent>();
  ASSERT_EQ(bosses.size(), 1u);
  EXPECT_EQ(bosses[0].mob_type, sp::MobType(sp::EnemyMobType::Ferritharax));
  EXPECT_EQ(bosses[0].position, glm::vec2(0.0f, 600.0f));
  EXPECT_TRUE(bosses[0].boss);
  EXPECT_EQ(frames_until_cycle(run, 30), -1);  // no time limit
  // Two reports in one frame end the phase once.
  run.send(spawnable::mob::BossesDestroyedEvent{});
  run.send(spawnable::mob::BossesDestroyedEvent{});
  run.frames(1);
  EXPECT_EQ(run.take<rn::CyclePhaseEvent>().size(), 1u);
  EXPECT_EQ(run.level().completed_phases.size(), 1u);
  EXPECT_EQ(frames_until_cycle(run, 5), -1);
}

TEST(RunTick, EachNewPhaseAnnouncesItselfAndChangesTheMusicWhenItHasATransition) {
  RunApp run;
  rn::LevelPhase first = phase(pause(200ms));
  first.bg_music_transition = rn::BGMusicTransition{.loop_from = 0.0, .bg_music_type = BGMusicType::Game,
                                                    .fade_in = 2.0f, .fade_out = 2.0f};
  rn::LevelPhase third = phase(pause(200ms));
  third.bg_music_transition = rn::BGMusicTransition{.loop_from = 9.615, .bg_music_type = BGMusicType::Boss,
                                                    .fade_out = 8.0f};
  run.start({level_of({first, phase(pause(200ms)), third, phase(pause(10s))})});
  auto music = run.take<ChangeBackgroundMusicEvent>();
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].bg_music_type, BGMusicType::Game);
  EXPECT_EQ(music[0].loop_from, 0.0);
  EXPECT_EQ(music[0].fade_in, std::chrono::nanoseconds(2s));
  EXPECT_EQ(music[0].fade_out, std::chrono::nanoseconds(2s));
  EXPECT_EQ(run.take<rn::CyclePhaseEvent>().size(), 1u);

  EXPECT_EQ(frames_until_cycle(run, 5), 1);  // the second phase starts without music
  EXPECT_TRUE(run.take<ChangeBackgroundMusicEvent>().empty());
  EXPECT_EQ(frames_until_cycle(run, 5), 2);  // the third brings the boss music
  music = run.take<ChangeBackgroundMusicEvent>();
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].bg_music_type, BGMusicType::Boss);
  EXPECT_EQ(music[0].loop_from, 9.615);
  EXPECT_EQ(music[0].fade_in, std::nullopt);
  EXPECT_EQ(music[0].fade_out, std::chrono::nanoseconds(8s));
}

TEST(RunTick, LevelsFollowEachOtherAndVictoryComesTwoFramesAfterTheLastPhase) {
  RunApp run;
  testing::CapturedLog log;
  rn::LevelData second = level_of({phase(pause(200ms))});
  second.name = "Second";
  run.start({level_of({phase(pause(100ms))}), second});  // the first phase ended in start()'s frame
  EXPECT_FALSE(run.level().current_phase.has_value());
  run.frames(1);
  EXPECT_EQ(run.level().name, "Second");
  ASSERT_EQ(run.progress().completed_levels.size(), 1u);

  run.take<rn::CyclePhaseEvent>();
  run.frames(2);  // frame N: the last phase ends
  EXPECT_EQ(run.take<rn::CyclePhaseEvent>().size(), 1u);
  EXPECT_TRUE(run.take<rn::RunEndEvent>().empty());
  const std::size_t cycled = log.count("Level cycled");
  run.frames(1);  // N+1: the level is cycled out
  EXPECT_EQ(log.count("Level cycled"), cycled + 1);
  EXPECT_FALSE(run.progress().current_level.has_value());
  EXPECT_TRUE(run.take<rn::RunEndEvent>().empty());
  run.frames(1);  // N+2: victory
  EXPECT_EQ(run.take<rn::RunEndEvent>(), (std::vector<rn::RunEndEvent>{{rn::RunOutcomeType::Victory}}));
  EXPECT_TRUE(run.headless().frames_until([&] { return run.app_state() == AppStates::Victory; }, 2));
}

// Levels whose phases list is empty, read from the texts: the run passes over
// each and plays the levels between them in full.
TEST(RunTick, LevelsWithoutPhasesArePassedOverAndTheOthersPlayInFull) {
  static const std::string break_of_300ms =
      "(phase_type: Break(phase_timer: (stopwatch: (elapsed: (secs: 0, nanos: 0), paused: false), duration: (secs: 0,"
      " nanos: 300000000), mode: Once, finished: false, times_finished_this_tick: 0)))";
  static const std::string levels = "(levels_data: {\"first\": (name: \"First\", phases: []), \"played\": (name: "
                                    "\"Played\", phases: [" + break_of_300ms + ", " + break_of_300ms +
                                    "]), \"between\": (name: \"Between\", phases: []), \"again\": (name: \"Again\","
                                    " phases: []), \"last\": (name: \"Last\", phases: [" + break_of_300ms + "])})";
  static const std::string runs = "(runs: {\"test_run\": [\"first\", \"played\", \"between\", \"again\", \"last\"]})";
  RunTexts texts = built_in_run_texts();
  texts.levels = levels;
  texts.runs = runs;
  RunApp run(texts);
  run.add_play();
  run.start_built_in();  // the frame that entered Game ticked the first break once
  ASSERT_EQ(run.app_state(), AppStates::Game);
  ASSERT_EQ(run.ships().size(), 1u);
  ASSERT_TRUE(run.progress().current_level.has_value());
  EXPECT_EQ(run.level().name, "Played");
  ASSERT_TRUE(run.level().current_phase.has_value());
  EXPECT_EQ(std::get<rn::BreakPhase>(run.level().current_phase->phase_type.kind).phase_timer.elapsed(), 100ms);
  EXPECT_EQ(run.take<rn::CyclePhaseEvent>().size(), 2u) << "the empty level's and the first break's";

  // Each level is played as long as its phases last: "Played" two breaks, a
  // frame to cycle it, then "Last" one break and a frame to cycle it.
  std::vector<std::pair<std::string, int>> frames_per_level;
  int frames = 1;
  for (int frame = 0; frame < 50 && run.progress().current_level; ++frame) {
    const std::string name = run.level().name;
    run.frames(1);
    ++frames;
    if (!run.progress().current_level || run.level().name != name) {
      frames_per_level.emplace_back(name, frames);
      frames = 0;
    }
  }
  EXPECT_EQ(frames_per_level, (std::vector<std::pair<std::string, int>>{{"Played", 7}, {"Last", 4}}));
  std::vector<std::string> completed;
  for (const rn::Level& level : run.progress().completed_levels) {
    completed.push_back(level.name);
    EXPECT_TRUE(level.queued_phases.empty()) << level.name << " was played to its end";
  }
  EXPECT_EQ(completed, (std::vector<std::string>{"First", "Played", "Between", "Again", "Last"}));
  EXPECT_EQ(run.progress().completed_levels[1].completed_phases.size(), 2u);
  EXPECT_EQ(run.progress().completed_levels[4].completed_phases.size(), 1u);
  EXPECT_TRUE(run.take<rn::RunEndEvent>().empty());
  run.frames(1);
  EXPECT_EQ(run.take<rn::RunEndEvent>(), (std::vector<rn::RunEndEvent>{{rn::RunOutcomeType::Victory}}));
  EXPECT_TRUE(run.headless().frames_until([&] { return run.app_state() == AppStates::Victory; }, 2));
}

TEST(RunTick, NothingAdvancesWhilePaused) {
  RunApp run;
  run.start({level_of({phase(pause(1s)), phase(pause(10s))})});
  run.headless().go_to(GameStates::Paused);
  run.frames(30);
  EXPECT_EQ(std::get<rn::BreakPhase>(run.level().current_phase->phase_type.kind).phase_timer.elapsed(), 100ms);
  run.headless().go_to(GameStates::Playing);
  EXPECT_EQ(std::get<rn::BreakPhase>(run.level().current_phase->phase_type.kind).phase_timer.elapsed(), 200ms);
}

}  // namespace
}  // namespace zephyrion::run::test
