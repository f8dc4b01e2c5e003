// The run's data texts: the built-in levels, runs and formation pools read
// with their values, and the reading rules with what they refuse.

#include <chrono>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "engine/ron/reader.hpp"
#include "engine/ron/time.hpp"
#include "src/run/data.hpp"
#include "zephyrion_interface/src/run.hpp"

namespace zephyrion::run {
namespace {

namespace rn = zephyrion_interface::run;
namespace sp = zephyrion_interface::spawnable;
using namespace std::chrono_literals;
using zephyrion_interface::audio::BGMusicType;

// Loaded on first use and then shared by the tests, which is fine because it is const. If loading
// throws, the static stays unset, so each test that asks for it tries again and fails with the
// same error.
const RunData& built_in() {
  static const RunData data = load_run_data(built_in_run_texts());
  return data;
}

// A missing key throws from `at`, which fails the test instead of adding an empty level. The
// reference stays valid because the data lives until the program ends.
const rn::LevelData& level(const std::string& key) { return built_in().levels.levels_data.at(key); }

// The text of a timer that has not started: nothing elapsed, not paused, running once. The tests
// that use it vary nothing but the duration.
std::string fresh_timer(int secs, int nanos = 0) {
  return "(stopwatch: (elapsed: (secs: 0, nanos: 0), paused: false), duration: (secs: " + std::to_string(secs) +
         ", nanos: " + std::to_string(nanos) + "), mode: Once, finished: false, times_finished_this_tick: 0)";
}

// Keys are collected in the map's own order, so the lists of keys are written sorted. The levels
// inside a run are different: their order is the order in the text.
TEST(BuiltInRunData, HoldsTheKeysOfEachText) {
  std::vector<std::string> pools, runs, levels;
  for (const auto& [k, v] : built_in().formation_pools.formation_pools) pools.push_back(k);
  for (const auto& [k, v] : built_in().runs.runs) runs.push_back(k);
  for (const auto& [k, v] : built_in().levels.levels_data) levels.push_back(k);
  EXPECT_EQ(pools, (std::vector<std::string>{"asteroids", "easy", "hard", "medium", "test"}));
  EXPECT_EQ(runs, (std::vector<std::string>{"test_run"}));
  EXPECT_EQ(levels, (std::vector<std::string>{"boss_test", "test", "test_level_1", "test_level_2", "test_level_3",
                                              "tutorial"}));
  EXPECT_EQ(built_in().runs.runs.at("test_run"),
            (std::vector<std::string>{"test_level_1", "test_level_2", "test_level_3"}));
}

// The tutorial is the one level without an objective. The others share the same defense of 100 out
// of 100, so a flag is enough to describe them.
TEST(BuiltInRunData, LevelsHaveTheirNamesObjectivesAndPhaseCounts) {
  struct Case {
    std::string key, name;
    bool defense;
    std::size_t phases;
  };
  const Case cases[] = {
      {"boss_test", "Boss Test", true, 1},        {"test_level_1", "Test Level I", true, 7},
      {"test_level_2", "Test Level II", true, 7}, {"test_level_3", "Test Level III", true, 9},
      {"tutorial", "Tutorial", false, 3},         {"test", "Test", true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const rn::LevelData& l = level(c.key);
    EXPECT_EQ(l.name, c.name);
    EXPECT_EQ(l.phases.size(), c.phases);
    // Must stop on a mismatch, since the objective is read right after.
    ASSERT_EQ(l.objective.has_value(), c.defense);
    if (c.defense) {
      EXPECT_EQ(l.objective->defense(), (zephyrion_interface::objective::DefenseData{100, 100}));
    }
  }
}

TEST(BuiltInRunData, PhasesOfTheFirstLevelInPlayOrder) {
  const auto& phases = level("test_level_1").phases;
  // Get_if gives null when the phase is of another kind, so the assertion reports a wrong kind
  // before any field is read.
  const auto* first = std::get_if<rn::FormationSpawnPhase>(&phases[0].phase_type.kind);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->phase_timer.duration(), 20s);
  EXPECT_EQ(first->spawn_timer.duration(), 1s);
  EXPECT_EQ(first->formation_pool, "easy");
  // The timers must come out of the text unstarted, or the first phase would begin partly used up.
  EXPECT_EQ(first->phase_timer.elapsed(), 0s);
  EXPECT_FALSE(first->phase_timer.finished());
  EXPECT_EQ(first->phase_timer.mode(), engine::time::TimerMode::Once);
  EXPECT_EQ(phases[0].intro_text, "Destroy the invaders!");
  EXPECT_EQ(phases[0].bg_music_transition,
            (rn::BGMusicTransition{.loop_from = 0.0, .bg_music_type = BGMusicType::Game, .fade_in = 2.0f,
                                   .fade_out = 2.0f}));

  const auto* pause = std::get_if<rn::BreakPhase>(&phases[1].phase_type.kind);
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->phase_timer.duration(), 9s);
  // A phase may leave out its music and its intro text. Both then read as nullopt, not as an empty
  // text or a default track.
  EXPECT_EQ(phases[1].bg_music_transition, std::nullopt);
  EXPECT_EQ(phases[1].intro_text, std::nullopt);

  // Unlike get_if above, std::get throws when the kind is wrong, which ends the test at this
  // point.
  EXPECT_EQ(std::get<rn::FormationSpawnPhase>(phases[4].phase_type.kind).formation_pool, "medium");
  EXPECT_EQ(std::get<rn::BreakPhase>(phases[5].phase_type.kind).phase_timer.duration(), 5s);

  // Index 6 is the last of this level's seven phases.
  const auto* boss = std::get_if<rn::BossPhase>(&phases[6].phase_type.kind);
  ASSERT_NE(boss, nullptr);
  EXPECT_EQ(boss->mob_type, sp::MobType(sp::EnemyMobType::Ferritharax));
  EXPECT_EQ(boss->position, glm::vec2(0.0f, 600.0f));
  EXPECT_EQ(boss->spawn_timer.duration(), 5s);
  EXPECT_EQ(phases[6].intro_text, "Destroy the command ship!");
  // The boss music has no fade-in; its loop point is held at 64 bits.
  EXPECT_EQ(phases[6].bg_music_transition,
            (rn::BGMusicTransition{.loop_from = 9.615, .bg_music_type = BGMusicType::Boss, .fade_out = 8.0f}));
}

TEST(BuiltInRunData, TutorialLessons) {
  const auto& phases = level("tutorial").phases;
  const auto& movement =
      std::get<rn::MovementLesson>(std::get<rn::TutorialPhase>(phases[0].phase_type.kind).tutorial_lesson.kind);
  // The eight timers have the same length, so a loop over their addresses covers them. A ninth
  // direction would have to be added to this list by hand.
  for (const auto* t : {&movement.up_timer, &movement.down_timer, &movement.left_timer, &movement.right_timer,
                        &movement.up_left_timer, &movement.up_right_timer, &movement.down_left_timer,
                        &movement.down_right_timer}) {
    EXPECT_EQ(t->duration(), 500ms);
  }
  const auto& one =
      std::get<rn::AbilitySlotOneLesson>(std::get<rn::TutorialPhase>(phases[1].phase_type.kind).tutorial_lesson.kind);
  EXPECT_EQ(one.mobs_to_destroy, 3u);
  EXPECT_EQ(one.mobs_to_protect, 1u);
  EXPECT_EQ(one.spawn_range_x, (rn::FloatRange{-300.0f, 300.0f}));
  EXPECT_EQ(one.spawn_y, 500.0f);
  EXPECT_EQ(one.initial_spawn_timer.duration(), 2s);
  const auto& two =
      std::get<rn::AbilitySlotTwoLesson>(std::get<rn::TutorialPhase>(phases[2].phase_type.kind).tutorial_lesson.kind);
  EXPECT_EQ(two.mobs_to_destroy, 3u);
  EXPECT_EQ(phases[2].intro_text, "Destroy enemies using your special ability");
  // 400000 s is more than 111 hours, so this phase does not run out during ordinary play.
  EXPECT_EQ(std::get<rn::FormationSpawnPhase>(level("test").phases[0].phase_type.kind).phase_timer.duration(),
            400000s);
}

// Checks the pools by totals, so adding, removing or reweighting a formation in the data means
// updating the numbers here as well.
TEST(BuiltInRunData, FormationPools) {
  const auto& pools = built_in().formation_pools.formation_pools;
  struct Case {
    std::string key;
    std::size_t formations;
    float weights;
  };
  // The weights are relative and need not add up to 1. In "easy" they come to 6 for six
  // formations, while 17.2 for the twenty in "medium" shows that some weigh less than 1.
  const Case cases[] = {{"test", 0, 0.0f}, {"easy", 6, 6.0f}, {"medium", 20, 17.2f}, {"hard", 9, 8.2f},
                        {"asteroids", 7, 7.0f}};
  std::size_t spawns = 0, consumables = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const auto& pool = pools.at(c.key);
    EXPECT_EQ(pool.size(), c.formations);
    float sum = 0.0f;
    for (const Formation& f : pool) {
      sum += f.weight;
      for (const FormationSpawnable& s : f.formation_spawnables) {
        ++spawns;
        if (std::holds_alternative<sp::ConsumableType>(s.spawnable_type.kind)) ++consumables;
        // These bounds hold for every spawnable in the pools: x within 450 of the centre and y
        // from 400 to 1100.
        EXPECT_GE(s.position.x, -450.0f);
        EXPECT_LE(s.position.x, 450.0f);
        EXPECT_GE(s.position.y, 400.0f);
        EXPECT_LE(s.position.y, 1100.0f);
      }
    }
    // Sums of floats such as 0.2 are not exact, hence the small tolerance.
    EXPECT_NEAR(sum, c.weights, 1e-4);
  }
  // Counted over the 42 formations of the five pools together.
  EXPECT_EQ(spawns, 223u);
  EXPECT_EQ(consumables, 2u);

  const Formation& first = pools.at("easy").front();
  EXPECT_EQ(first.period, 9.0f);
  ASSERT_EQ(first.formation_spawnables.size(), 3u);
  EXPECT_EQ(first.formation_spawnables[1],
            (FormationSpawnable{sp::MobType(sp::EnemyMobType::Drone), glm::vec2(0.0f, 1100.0f)}));
  // One of the few formations with a consumable. It is found by its index, so putting a formation
  // before it in the data moves it.
  const Formation& money = pools.at("medium")[7];
  EXPECT_EQ(money.weight, 0.5f);
  EXPECT_EQ(money.period, 5.5f);
  EXPECT_EQ(money.formation_spawnables[0],
            (FormationSpawnable{sp::ConsumableType::Money3, glm::vec2(0.0f, 400.0f)}));
}

// Nanoseconds may exceed one second and carry over: 0 s and 1500000000 ns make 1.5 s. Elapsed
// time, pause and mode must keep the written values and not be reset to those of a new timer.
TEST(TimerText, DurationsCarryAndTimersKeepWhatIsWritten) {
  auto timer = engine::ron::from_str<engine::time::Timer>(
      "(stopwatch: (elapsed: (secs: 0, nanos: 250000000), paused: true), duration: (secs: 0, nanos: 1500000000),"
      " mode: Repeating, finished: false, times_finished_this_tick: 0)");
  ASSERT_TRUE(timer) << timer.error().message();
  EXPECT_EQ(timer->duration(), 1500ms);
  EXPECT_EQ(timer->elapsed(), 250ms);
  EXPECT_TRUE(timer->paused());
  EXPECT_EQ(timer->mode(), engine::time::TimerMode::Repeating);

  auto half = engine::ron::from_str<engine::time::Duration>("(secs: 0, nanos: 500000000)");
  ASSERT_TRUE(half);
  EXPECT_EQ(*half, 500ms);
}

// A duration counts nanoseconds in 64 signed bits, which ends at about 9223372036.85 s. So
// 9223372036 s with 999999999 ns is just too long, while the same nanoseconds with one second less
// still fit and are accepted below.
TEST(TimerText, RefusesWhatNoTimerCanHold) {
  const char* texts[] = {
      "(secs: -1, nanos: 0)",                    // negative seconds
      "(secs: 0, nanos: -5)",                    // negative nanoseconds
      "(secs: 18446744073709551615, nanos: 0)",  // beyond what a duration holds
      "(secs: 9223372036, nanos: 999999999)",    // just beyond
      "(secs: 1.5, nanos: 0)",                   // fractional
      "(secs: 1)",                               // nanos missing
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(engine::ron::from_str<engine::time::Duration>(text));
  }
  EXPECT_TRUE(engine::ron::from_str<engine::time::Duration>("(secs: 9223372035, nanos: 999999999)"));
  // The durations in this text are fine, so the unknown mode is what gets it refused.
  EXPECT_FALSE(engine::ron::from_str<engine::time::Timer>(
      "(stopwatch: (elapsed: (secs: 0, nanos: 0), paused: false), duration: (secs: 1, nanos: 0),"
      " mode: Sometimes, finished: false, times_finished_this_tick: 0)"));
}

// A levels text with one level "l" whose phases are `phases`.
std::string levels_text(const std::string& phases, const std::string& extra = "") {
  // `extra` lands inside the level, after the phases list, so it must begin with a comma.
  return "(levels_data: {\"l\": (name: \"L\", phases: [" + phases + "]" + extra + ")})";
}

std::string break_phase(const std::string& extra = "") {
  // `extra` follows the closing bracket of the phase type. It therefore adds fields to the phase
  // itself, not to the Break, and also needs its leading comma.
  return "(phase_type: Break(phase_timer: " + fresh_timer(1) + ")" + extra + ")";
}

// An unknown field name is skipped, so the misspelt intro text is dropped without an error and the
// level equals one that never had it. Someone editing the data gets no warning about such a typo.
TEST(LevelsText, OptionalFieldsLeftOutOrNoneAreTheSame) {
  auto left_out = parse_levels(levels_text(break_phase()));
  auto written_none = parse_levels(levels_text(break_phase(", intro_text: None, bg_music_transition: None"), ", objective: None"));
  auto misspelt = parse_levels(levels_text(break_phase(", intro_txt: Some(\"x\")")));
  ASSERT_TRUE(left_out) << left_out.error();
  ASSERT_TRUE(written_none) << written_none.error();
  ASSERT_TRUE(misspelt) << misspelt.error();
  EXPECT_EQ(left_out->levels_data, written_none->levels_data);
  EXPECT_EQ(left_out->levels_data, misspelt->levels_data);
  EXPECT_EQ(left_out->levels_data.at("l").objective, std::nullopt);
}

// The list may be empty but may not be missing: `phases` is required, unlike the optional fields
// tested above.
TEST(LevelsText, AnEmptyPhasesListGivesALevelWithoutPhases) {
  auto parsed = parse_levels(levels_text(""));
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->levels_data.at("l").name, "L");
  EXPECT_TRUE(parsed->levels_data.at("l").phases.empty());
  EXPECT_FALSE(parse_levels("(levels_data: {\"l\": (name: \"L\")})")) << "the list itself is still required";
}

// Level names are map keys, where the last entry wins. Field names within one struct are stricter:
// writing intro_text twice is refused in the test below.
TEST(LevelsText, ALaterLevelKeyReplacesAnEarlierOne) {
  auto parsed = parse_levels("(levels_data: {\"l\": (name: \"First\", phases: [" + break_phase() +
                             "]), \"l\": (name: \"Second\", phases: [" + break_phase() + "])})");
  ASSERT_TRUE(parsed) << parsed.error();
  ASSERT_EQ(parsed->levels_data.size(), 1u);
  EXPECT_EQ(parsed->levels_data.at("l").name, "Second");
}

TEST(LevelsText, RefusesBrokenLevels) {
  // Deliberately left open at the spawn range. Each case that uses it adds the range and then
  // three more brackets, closing the lesson, the tutorial and the phase.
  const std::string tutorial_one =
      "(phase_type: Tutorial(tutorial_lesson: AbilitySlotOne(mobs_to_destroy: 3, mobs_to_protect: 1,"
      " initial_spawn_timer: " + fresh_timer(2) + ", spawn_y: 500.0, spawn_range_x: ";
  // `message` is a fragment that must appear in the error, usually the name of the offending field
  // or value, so that a text refused for some other reason does not pass.
  struct Case {
    std::string what, text, message;
  };
  // Each text breaks one thing and is otherwise well formed. A spawn range needs its start below
  // its end: 300 to 300 counts as empty, just like 300 to -300. Fades must be finite and not
  // negative, with a separate message for each way to break that.
  const Case cases[] = {
      {"no name", "(levels_data: {\"l\": (phases: [" + break_phase() + "])})", "name"},
      {"intro text twice", levels_text(break_phase(", intro_text: None, intro_text: None")), "intro_text"},
      {"unknown phase kind", levels_text("(phase_type: Pause(phase_timer: " + fresh_timer(1) + "))"), "Pause"},
      {"boss without spawn timer",
       levels_text("(phase_type: Boss(mob_type: Enemy(Ferritharax), position: (0.0, 600.0)))"), "spawn_timer"},
      {"unknown boss", levels_text("(phase_type: Boss(mob_type: Enemy(Dragon), position: (0, 1), spawn_timer: " +
                                   fresh_timer(5) + "))"),
       "Dragon"},
      {"negative defense",
       levels_text(break_phase(), ", objective: Some(Defense((defense: -1, max_defense: 100)))"), "1:"},
      {"negative fade",
       levels_text(break_phase(", bg_music_transition: Some((bg_music_type: Some(Game), fade_in: Some(-1.0)))")),
       "negative"},
      {"endless fade",
       levels_text(break_phase(", bg_music_transition: Some((fade_out: Some(inf)))")), "too large"},
      {"fade not a number",
       levels_text(break_phase(", bg_music_transition: Some((fade_out: Some(NaN)))")), "not a number"},
      {"unknown music", levels_text(break_phase(", bg_music_transition: Some((bg_music_type: Some(Jazz)))")), "Jazz"},
      {"empty spawn range", levels_text(tutorial_one + "(start: 300.0, end: 300.0))))"), "empty"},
      {"reversed spawn range", levels_text(tutorial_one + "(start: 300.0, end: -300.0))))"), "empty"},
      {"movement lesson with seven timers",
       levels_text("(phase_type: Tutorial(tutorial_lesson: Movement(up_timer: " + fresh_timer(1) +
                   ", down_timer: " + fresh_timer(1) + ", left_timer: " + fresh_timer(1) + ", right_timer: " +
                   fresh_timer(1) + ", up_left_timer: " + fresh_timer(1) + ", up_right_timer: " + fresh_timer(1) +
                   ", down_left_timer: " + fresh_timer(1) + ")))"),
       "down_right_timer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto parsed = parse_levels(c.text);
    // The error can be read only after a failure, so the test stops here if the text was accepted.
    ASSERT_FALSE(parsed);
    // The first check wants the resource and the file named, so that the message tells an editor
    // where to look. The second wants the cause.
    EXPECT_NE(parsed.error().find("Failed to parse PremadeLevelsResource from 'levels.ron': "), std::string::npos)
        << parsed.error();
    EXPECT_NE(parsed.error().find(c.message), std::string::npos) << parsed.error();
  }
}

// Whole numbers are accepted where floats are expected, as in position (400, 500.0) and weight 2.
// What is skipped here is the unknown field `note`; an unknown spawnable kind is refused in the
// next test.
TEST(FormationPoolsText, ReadsIntegerPositionsAndSkipsUnknownKinds) {
  auto parsed = parse_formation_pools(
      "(formation_pools: {\"p\": [(formation_spawnables: [(spawnable_type: Mob(Enemy(Pawn)), position: (400, 500.0)),"
      " (spawnable_type: Item(EnhancedPlating), position: (0, 0), note: \"skipped\")], weight: 2, period: 3)],"
      " \"empty\": []})");
  ASSERT_TRUE(parsed) << parsed.error();
  const Formation& f = parsed->formation_pools.at("p").front();
  EXPECT_EQ(f.formation_spawnables[0].position, glm::vec2(400.0f, 500.0f));
  EXPECT_EQ(f.weight, 2.0f);
  // An empty pool is fine at this stage. Whether it matters depends on the runs, which this parser
  // does not see.
  EXPECT_TRUE(parsed->formation_pools.at("empty").empty());
}

// NaN needs its own rows because it compares false with everything, so a plain test for a value
// below zero would let it through. A missing weight is an error and does not fall back to a
// default.
TEST(FormationPoolsText, RefusesFormationsThatCannotBeDrawn) {
  struct Case {
    std::string what, formation, message;
  };
  const Case cases[] = {
      {"negative period", "(formation_spawnables: [], weight: 1.0, period: -1.0)", "period"},
      {"period not a number", "(formation_spawnables: [], weight: 1.0, period: NaN)", "period"},
      {"endless period", "(formation_spawnables: [], weight: 1.0, period: inf)", "period"},
      {"negative weight", "(formation_spawnables: [], weight: -1.0, period: 1.0)", "weight"},
      {"weight not a number", "(formation_spawnables: [], weight: NaN, period: 1.0)", "weight"},
      {"no weight", "(formation_spawnables: [], period: 1.0)", "weight"},
      {"unknown kind", "(formation_spawnables: [(spawnable_type: Ghost(Pawn), position: (0, 0))], weight: 1, period: 1)",
       "Ghost"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto parsed = parse_formation_pools("(formation_pools: {\"p\": [" + c.formation + "]})");
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().find("Failed to parse FormationPoolsResource from 'formation_pools.ron': "),
              std::string::npos);
    EXPECT_NE(parsed.error().find(c.message), std::string::npos) << parsed.error();
  }
}

// This rule spans the three texts, so no single parser can check it. The data has to be loaded
// together, following a run to its levels and from there to their pools.
TEST(RunData, RefusesAPlayedLevelDrawingFromAPoolWithNothingToDraw) {
  const std::string levels =
      levels_text("(phase_type: FormationSpawn(phase_timer: " + fresh_timer(10) + ", spawn_timer: " + fresh_timer(1) +
                  ", formation_pool: \"p\"))");
  // One run playing the level "l", which draws from pool "p". The third case swaps it for an empty
  // list of runs, so the same empty pool no longer matters.
  const std::string played = "(runs: {\"r\": [\"l\"]})";
  struct Case {
    std::string what, pools, runs;
    bool accepted;
  };
  // One formation of weight 0 leaves a total of 0, so there is nothing to pick from even though
  // the pool is not empty.
  const Case cases[] = {
      {"empty pool", "(formation_pools: {\"p\": []})", played, false},
      {"weights adding up to 0", "(formation_pools: {\"p\": [(formation_spawnables: [], weight: 0, period: 1)]})",
       played, false},
      {"empty pool of a level no run plays", "(formation_pools: {\"p\": []})", "(runs: {})", true},
      // A missing pool is reported when a formation falls due, not here.
      {"missing pool", "(formation_pools: {})", played, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunTexts texts{.formation_pools = c.pools, .runs = c.runs, .levels = levels};
    if (c.accepted) {
      EXPECT_NO_THROW(load_run_data(texts));
    } else {
      // Load_run_data reports failure by throwing, whereas the parse functions above return the
      // error as a value.
      EXPECT_THROW(load_run_data(texts), std::runtime_error);
    }
  }
}

}  // namespace
}  // namespace zephyrion::run
