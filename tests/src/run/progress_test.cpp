// Building a run from its levels, cycling levels and phases, and the reset
// when a run is over.

#include <gtest/gtest.h>

#include "tests/src/run/run_app.hpp"
#include "tests/support/log.hpp"

namespace zephyrion::run::test {
namespace {

namespace rn = zephyrion_interface::run;
using namespace std::chrono_literals;
using zephyrion_interface::audio::BGMusicType;
using zephyrion_interface::audio::ChangeBackgroundMusicEvent;
using zephyrion_interface::states::AppStates;

// go_to() already runs the work of entering InitializeRun, so the built run can be inspected
// before any phase ticks. The request for Game made there takes effect only in the following
// frame, which is why the state is checked twice at the end.
TEST(RunProgress, EnteringInitializeRunBuildsTheBuiltInRunAndMovesToGame) {
  RunApp run;
  testing::CapturedLog log;
  run.go_to(AppStates::InitializeRun);
  const rn::CurrentRunProgressResource& progress = run.progress();
  ASSERT_TRUE(progress.current_level.has_value());
  EXPECT_EQ(progress.current_level->name, "Test Level I");
  ASSERT_TRUE(progress.current_level->current_phase.has_value());
  EXPECT_TRUE(std::holds_alternative<rn::FormationSpawnPhase>(progress.current_level->current_phase->phase_type.kind));
  // Six queued plus the current one: the first level has seven phases, and only the first has been
  // taken from the queue.
  EXPECT_EQ(progress.current_level->queued_phases.size(), 6u);
  ASSERT_EQ(progress.queued_levels.size(), 2u);
  EXPECT_EQ(progress.queued_levels[0].name, "Test Level II");
  EXPECT_EQ(progress.queued_levels[1].name, "Test Level III");
  EXPECT_TRUE(progress.completed_levels.empty());
  EXPECT_EQ(run.take<rn::CyclePhaseEvent>().size(), 1u);
  const auto music = run.take<ChangeBackgroundMusicEvent>();
  ASSERT_EQ(music.size(), 1u);
  EXPECT_EQ(music[0].bg_music_type, BGMusicType::Game);
  EXPECT_EQ(music[0].loop_from, 0.0);
  EXPECT_EQ(music[0].fade_in, std::chrono::nanoseconds(2s));
  EXPECT_EQ(music[0].fade_out, std::chrono::nanoseconds(2s));
  for (const char* line : {"Generated premade level", "Level cycled", "Phase cycled", "Run initialized"}) {
    EXPECT_EQ(log.count(std::string("info ") + line), 1u) << line;
  }
  EXPECT_EQ(run.app_state(), AppStates::InitializeRun);
  run.frames(1);
  EXPECT_EQ(run.app_state(), AppStates::Game);
}

// Each row plays part of a run, leaves it through one transition and checks that nothing survives
// into the next run, neither progress nor the input restrictions.
TEST(RunProgress, ARunOverIsEmptiedAndTheNextStartsFromTheTexts) {
  // Leaving either end screen empties the run on its own; so does the main
  // menu, whichever way it is reached (here: quitting a game).
  struct Row {
    AppStates over;
    AppStates next;
  };
  for (const Row r : {Row{AppStates::GameOver, AppStates::CharacterSelection},
                      Row{AppStates::Victory, AppStates::CharacterSelection}, Row{AppStates::Game, AppStates::MainMenu}}) {
    SCOPED_TRACE(std::string(zephyrion_interface::states::to_string(r.over)) + " to " +
                 std::string(zephyrion_interface::states::to_string(r.next)));
    RunApp run;
    run.go_to(AppStates::InitializeRun);
    run.frames(25);  // 2.5 s into the first phase
    auto& restrictions = run.world().resource_mut<zephyrion_interface::player::InputRestrictionsAtSpawn>();
    restrictions.forbid_slot_one_ability_reason = "x";
    restrictions.forbid_slot_two_ability_reason = "y";
    EXPECT_EQ(std::get<rn::FormationSpawnPhase>(run.level().current_phase->phase_type.kind).phase_timer.elapsed(),
              2500ms);

    if (r.over != AppStates::Game) run.go_to(r.over);
    EXPECT_TRUE(run.progress().current_level.has_value()) << "the run stays while its end screen is shown";
    run.go_to(r.next);
    const rn::CurrentRunProgressResource& progress = run.progress();
    EXPECT_FALSE(progress.current_level.has_value());
    EXPECT_TRUE(progress.queued_levels.empty());
    EXPECT_TRUE(progress.completed_levels.empty());
    EXPECT_EQ(restrictions.forbid_slot_one_ability_reason, std::nullopt);
    EXPECT_EQ(restrictions.forbid_slot_two_ability_reason, std::nullopt);

    run.go_to(AppStates::InitializeRun);
    const auto& fresh = std::get<rn::FormationSpawnPhase>(run.level().current_phase->phase_type.kind);
    EXPECT_EQ(fresh.phase_timer.elapsed(), 0s);
    // Drawing a formation resets this timer to that formation's period, and 2.5 s is long enough
    // for the first one, due after 1 s. Finding 1 s again shows that the timer came from the texts
    // and not from the run just left.
    EXPECT_EQ(fresh.spawn_timer.duration(), 1s);
    const auto& premade = run.world().resource<rn::PremadeLevelsResource>().levels_data.at("test_level_1");
    // Comparing with the premade level alone would also pass if play had altered that level; the
    // fixed values above rule this out for the timers.
    EXPECT_EQ(*run.level().current_phase, premade.phases[0]);
  }
}

// Runs a level without an app, on a bare event queue. With two phases the four calls return false,
// false, true, true: true means that no phase is current afterwards.
TEST(Level, CyclePhaseMovesThePhasesAndReportsWhenTheyAreUsedUp) {
  engine::ecs::Events<rn::CyclePhaseEvent> events;
  engine::ecs::EventWriter<rn::CyclePhaseEvent> writer(events);
  rn::LevelData data = level_of({phase(rn::BreakPhase{once(1s)}), phase(rn::BreakPhase{once(2s)})});
  // A level built from data has all its phases queued and none current, so cycle_phase() has to
  // run once before the first phase can be used.
  rn::Level level = rn::Level::from_data(data);
  EXPECT_FALSE(level.current_phase.has_value());
  EXPECT_EQ(level.queued_phases.size(), 2u);

  testing::CapturedLog log;
  EXPECT_FALSE(level.cycle_phase(writer));
  EXPECT_EQ(*level.current_phase, data.phases[0]);
  EXPECT_FALSE(level.cycle_phase(writer));
  EXPECT_EQ(*level.current_phase, data.phases[1]);
  EXPECT_EQ(level.completed_phases.size(), 1u);
  EXPECT_TRUE(level.cycle_phase(writer));  // the last phase goes to the completed ones
  EXPECT_FALSE(level.current_phase.has_value());
  EXPECT_EQ(level.completed_phases.size(), 2u);
  EXPECT_TRUE(level.cycle_phase(writer));  // nothing moves; it is still reported
  EXPECT_EQ(events.size(), 4u);
  EXPECT_EQ(log.count("info Phase cycled"), 4u);
}

TEST(CurrentRunProgress, CycleLevelWithNothingQueuedStillLogs) {
  rn::CurrentRunProgressResource progress;
  testing::CapturedLog log;
  progress.cycle_level();
  EXPECT_FALSE(progress.current_level.has_value());
  EXPECT_TRUE(progress.completed_levels.empty());
  EXPECT_EQ(log.count("info Level cycled"), 1u);
}

// A run may name the same level twice: "r" lists "a" two times and gives two queued levels. The
// size of 2 instead of 3 shows that the stale level was replaced and not added to.
TEST(CurrentRunProgress, GeneratePremadeReplacesTheQueueAndRefusesMissingKeys) {
  rn::PremadeLevelsResource levels;
  levels.levels_data["a"] = level_of({phase(rn::BreakPhase{once(1s)})});
  levels.levels_data["a"].name = "A";
  // The first key of "broken" exists, so that call fails on a later level key and not on the
  // lookup of the run, which "nope" covers.
  rn::PremadeRunsResource runs{{{"r", {"a", "a"}}, {"broken", {"a", "missing"}}}};
  rn::CurrentRunProgressResource progress;
  progress.queued_levels.push_back(rn::Level{.name = "stale"});
  progress.generate_premade("r", runs, levels);
  ASSERT_EQ(progress.queued_levels.size(), 2u);
  EXPECT_EQ(progress.queued_levels[1].name, "A");
  EXPECT_THROW(progress.generate_premade("nope", runs, levels), std::runtime_error);
  EXPECT_THROW(progress.generate_premade("broken", runs, levels), std::runtime_error);
}

TEST(Level, InitPhaseRefusesAFadeThatIsNoDuration) {
  engine::ecs::Events<ChangeBackgroundMusicEvent> events;
  engine::ecs::EventWriter<ChangeBackgroundMusicEvent> writer(events);
  rn::Level level;
  // Set by hand because init_phase() works on the current phase and a new level has none.
  level.current_phase = phase(rn::BreakPhase{once(1s)});
  level.init_phase(writer);  // no transition: nothing is sent
  EXPECT_EQ(events.size(), 0u);
  // The fades are plain floats in seconds, and none of these three values can be turned into a
  // duration. The throw comes before anything is sent, as the event count of 0 after the loop
  // shows.
  for (float fade : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    level.current_phase->bg_music_transition = rn::BGMusicTransition{.fade_out = fade};
    EXPECT_THROW(level.init_phase(writer), std::invalid_argument) << fade;
  }
  EXPECT_EQ(events.size(), 0u);
}

TEST(LevelPhaseType, Names) {
  namespace sp = zephyrion_interface::spawnable;
  EXPECT_EQ(rn::LevelPhaseType(rn::FormationSpawnPhase{}).get_name(), "Formation Invasion");
  EXPECT_EQ(rn::LevelPhaseType(rn::BreakPhase{}).get_name(), "Break");
  // The expected text is built from the mob's own name, so renaming the mob does not break this
  // check.
  EXPECT_EQ(rn::LevelPhaseType(rn::BossPhase{.mob_type = sp::MobType(sp::EnemyMobType::MechaFerritharax)}).get_name(),
            "Boss: " + sp::MobType(sp::EnemyMobType::MechaFerritharax).get_name());
  EXPECT_EQ(rn::LevelPhaseType(rn::TutorialPhase{rn::AbilitySlotTwoLesson{}}).get_name(), "Tutorial: Ability Slot Two");
}

}  // namespace
}  // namespace zephyrion::run::test
