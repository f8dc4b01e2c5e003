// The top and bottom bars: phase name and data (time left, boss bar,
// tutorial rows), level name and defense bar, following the run over frames.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/ui/game/phase.hpp"
#include "tests/src/ui/hud_fixture.hpp"
#include "zephyrion_interface/src/health.hpp"

namespace zephyrion::ui::test {
namespace {

using engine::time::Timer;
using engine::time::TimerMode;
using namespace zephyrion_interface::run;  // NOLINT(google-build-using-namespace)
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::objective::DefenseData;
using zephyrion_interface::objective::Objective;
using zephyrion_interface::spawnable::EnemyMobType;

// Gives a timer that has already run for `elapsed` seconds, so a test can pick the time left
// without running frames: timer(30, 17.6) has 12.4 seconds to go.
Timer timer(double duration, double elapsed) {
  Timer t = Timer::from_seconds(duration, TimerMode::Once);
  t.tick(engine::time::from_seconds(elapsed));
  return t;
}

LevelPhase phase_of(LevelPhaseType type) {
  LevelPhase p;
  p.phase_type = std::move(type);
  return p;
}

class Bars : public ::testing::Test {
 protected:
  Bars() : hud({CharacterType::Captain}) {
    hud.enter_game();
    hud.run().current_level = Level{};
    hud.run().current_level->name = "Test Level I";
  }
  // Dereferences the level without a check, so it must not be called, nor set_phase, once a test
  // has reset current_level.
  Level& level() { return *hud.run().current_level; }
  // Sends no CyclePhaseEvent: the bars follow the current phase frame by frame, unlike the centre
  // text, which waits for the event.
  void set_phase(LevelPhaseType type) { level().current_phase = phase_of(std::move(type)); }

  std::string text_of(engine::ecs::Entity e) { return hud.get<engine::ui::TextNode>(e).value; }
  std::string phase_name() { return text_of(hud.one<game::PhaseNameUi>()); }
  std::string level_name() { return text_of(hud.one<game::LevelNameUi>()); }
  // Looked up anew on each call, because the containers' children are replaced as the bars update;
  // an entity kept across a frame may no longer exist.
  std::vector<engine::ecs::Entity> phase_data() { return hud.children(hud.one<game::PhaseDataUi>()); }
  std::vector<engine::ecs::Entity> level_data() { return hud.children(hud.one<game::LevelDataUi>()); }

  // The fill's share of its track's width, from the layout, and its colour.
  float fill_share(engine::ecs::Entity track) {
    const auto fill = hud.children(track);
    EXPECT_EQ(fill.size(), 1u);
    // EXPECT_EQ does not stop the helper, so this keeps the index below valid. No expected share
    // is negative, so the caller's own check fails as well.
    if (fill.empty()) return -1.0f;
    return hud.rect(fill[0]).width / hud.rect(track).width;
  }

  HudApp hud;
};

TEST_F(Bars, FormationWavesAndBreaksShowTheWholeSecondsLeft) {
  struct Case {
    LevelPhaseType phase;
    std::string name;
    std::string left;
  };
  // The time left is duration less elapsed, rounded to a whole number: 30 - 17.6 = 12.4 shows 12.
  // Exact halves go to the even neighbour, so 0.5 shows 0 while 1.5 shows 2.
  const Case cases[] = {
      {FormationSpawnPhase{timer(30, 17.6), timer(2, 0), "easy"}, "Formation Invasion", "12"},
      {FormationSpawnPhase{timer(30, 29.5), timer(2, 0), "easy"}, "Formation Invasion", "0"},  // half to even
      {FormationSpawnPhase{timer(30, 28.5), timer(2, 0), "easy"}, "Formation Invasion", "2"},
      {FormationSpawnPhase{timer(30, 30), timer(2, 0), "easy"}, "Formation Invasion", "0"},
      {BreakPhase{timer(5, 0)}, "Break", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    set_phase(c.phase);
    hud.frames(1);
    EXPECT_EQ(phase_name(), c.name);
    const auto data = phase_data();
    ASSERT_EQ(data.size(), 1u) << "one time-left text, the old one gone";
    const auto& text = hud.get<engine::ui::TextNode>(data[0]);
    EXPECT_EQ(text.value, c.left);
    EXPECT_EQ(text.size, 48.0f);
  }
}

TEST_F(Bars, TimeLeftFollowsThePhaseTimerAndStandsStillWhilePaused) {
  set_phase(BreakPhase{timer(10, 0)});
  std::vector<std::string> shown;
  for (int second = 0; second < 4; ++second) {
    // The test moves the timer itself, as running frames does not advance it here. The tick comes
    // before the frame, so the first text is 9, not 10.
    std::get<BreakPhase>(level().current_phase->phase_type.kind).phase_timer.tick(engine::time::from_seconds(1.0));
    hud.frames(1);
    shown.push_back(hud.get<engine::ui::TextNode>(phase_data().at(0)).value);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"9", "8", "7", "6"}));
  hud.pause();
  // The timer goes from 6 to 3 seconds left while the game is paused, yet the text must stay at 6:
  // it is the display that stands still.
  std::get<BreakPhase>(level().current_phase->phase_type.kind).phase_timer.tick(engine::time::from_seconds(3.0));
  hud.frames(2);
  EXPECT_EQ(hud.get<engine::ui::TextNode>(phase_data().at(0)).value, "6");
  hud.resume();
  // No frame is requested after resume(), so the state change alone has to bring the text up to
  // date.
  EXPECT_EQ(hud.get<engine::ui::TextNode>(phase_data().at(0)).value, "3");
}

TEST_F(Bars, ABossPhaseShowsTheOnlyBossesHealthAsABar) {
  set_phase(BossPhase{EnemyMobType::Ferritharax, {0.0f, 600.0f}, timer(1, 0)});
  hud.frames(1);
  EXPECT_EQ(phase_name(), "Boss: Ferritharax");
  EXPECT_TRUE(phase_data().empty()) << "no boss spawned yet";

  // The bar depends on an entity with BossComponent, not on the phase alone, which is why the
  // phase data was empty until now.
  const auto boss = hud.world().spawn(HealthComponent(1200, 0, 1.0f), zephyrion_interface::spawnable::BossComponent{});
  hud.world().get_mut<HealthComponent>(boss).take_damage(900);
  hud.frames(1);
  ASSERT_EQ(phase_data().size(), 1u);
  const auto track = phase_data()[0];
  EXPECT_NEAR(fill_share(track), 0.25f, 1e-4f) << "300 of 1200";
  const auto data_rect = hud.rect(hud.one<game::PhaseDataUi>());
  // At 1280 wide the data area is 512. Less a padding of 12.8 on each side that is 486.4, and 80 %
  // of it gives a track of about 389.1.
  EXPECT_NEAR(hud.rect(track).width, 0.8f * (data_rect.width - 2 * 12.8f), 1e-3f) << "80 % inside 1 vw paddings";

  hud.world().get_mut<HealthComponent>(boss).take_damage(300);
  hud.frames(1);
  // A boss at 0 health that is still in the world keeps its track, with an empty fill.
  EXPECT_NEAR(fill_share(phase_data().at(0)), 0.0f, 1e-6f);

  // The first boss still exists, so there are now two, and the bar needs exactly one.
  hud.world().spawn(HealthComponent(500, 0, 1.0f), zephyrion_interface::spawnable::BossComponent{});
  hud.frames(1);
  EXPECT_TRUE(phase_data().empty()) << "two bosses: no bar";
}

TEST_F(Bars, TutorialLessonsListTheirRowsGreenWhenDone) {
  // The timers are given in the order of the rows expected below. 1.25 is an exact half and shows
  // as 1.2, while 0.05 as a float lies just above the half and shows as 0.1.
  MovementLesson movement{timer(3, 1.25), timer(3, 3), timer(2, 0), timer(2, 0),
                          timer(2, 0),    timer(2, 0), timer(2, 0), timer(2, 0.05)};
  AbilitySlotOneLesson slot_one;
  slot_one.mobs_to_destroy = 3;
  // The counters hold what is left to do, so 0 means the row is done and green from the start.
  slot_one.mobs_to_protect = 0;
  AbilitySlotTwoLesson slot_two;
  slot_two.mobs_to_destroy = 1;
  struct Row {
    std::string text;
    bool done;
  };
  struct Case {
    TutorialLesson lesson;
    std::string name;
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {movement,
       "Tutorial: Movement",
       {{"Up: 1.2/3.0", false},
        {"Down: 3.0/3.0", true},
        {"Left: 0.0/2.0", false},
        {"Right: 0.0/2.0", false},
        {"Up+Left: 0.0/2.0", false},
        {"Up+Right: 0.0/2.0", false},
        {"Down+Left: 0.0/2.0", false},
        {"Down+Right: 0.1/2.0", false}}},
      {slot_one, "Tutorial: Ability Slot One", {{"Destroy drones: 3", false}, {"Protect haulers: 0", true}}},
      {slot_two, "Tutorial: Ability Slot Two", {{"Destroy drones: 1", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_phase(TutorialPhase{c.lesson});
    hud.frames(1);
    EXPECT_EQ(phase_name(), c.name);
    ASSERT_EQ(phase_data().size(), 1u) << "one list";
    const auto rows = hud.children(phase_data()[0]);
    // Must hold before the loop, which indexes the expected rows by the position of the shown
    // ones.
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto& text = hud.get<engine::ui::TextNode>(rows[i]);
      EXPECT_EQ(text.value, c.rows[i].text);
      EXPECT_EQ(text.size, 24.0f);
      EXPECT_EQ(text.color, c.rows[i].done ? engine::render::Color::linear(0, 1, 0, 1) : engine::render::kWhite)
          << c.rows[i].text;
      EXPECT_FLOAT_EQ(hud.rect(rows[i]).height, 30.0f);
    }
  }
}

TEST_F(Bars, TheLevelBarNamesTheLevelAndShowsItsDefense) {
  hud.frames(1);
  EXPECT_EQ(level_name(), "Test Level I");
  EXPECT_TRUE(level_data().empty()) << "no objective";

  // The current value comes first and the maximum second: 10 of 20 fills half the track. Having an
  // objective also adds its kind to the level's name.
  level().objective = Objective{DefenseData{10, 20}};
  hud.frames(1);
  EXPECT_EQ(level_name(), "Test Level I: Defense");
  ASSERT_EQ(level_data().size(), 1u);
  EXPECT_NEAR(fill_share(level_data()[0]), 0.5f, 1e-4f);

  struct Step {
    std::uint64_t defense;
    float share;
  };
  // Goes up, down to nothing and up to full, so the fill is shown to follow the value in both
  // directions; 15 of 20 is 0.75.
  for (const Step s : {Step{15, 0.75f}, Step{0, 0.0f}, Step{20, 1.0f}}) {
    level().objective->defense().defense = s.defense;
    hud.frames(1);
    ASSERT_EQ(level_data().size(), 1u) << "rebuilt, never doubled";
    EXPECT_NEAR(fill_share(level_data()[0]), s.share, 1e-4f);
  }
  // 0 of 0 would be a division by zero. A NaN width would fail this comparison, so the share has
  // to come out as a real 0.
  level().objective = Objective{DefenseData{0, 0}};
  hud.frames(1);
  EXPECT_NEAR(fill_share(level_data().at(0)), 0.0f, 1e-6f) << "a maximum of 0 shows an empty bar";
}

TEST_F(Bars, WithoutALevelOrPhaseThePanelsKeepWhatTheyShow) {
  set_phase(BreakPhase{timer(5, 1)});
  hud.frames(1);
  ASSERT_EQ(phase_name(), "Break");
  // Taking the phase away does not clear the panel: name and time stay as last drawn until another
  // phase replaces them.
  level().current_phase.reset();
  hud.frames(1);
  EXPECT_EQ(phase_name(), "Break");
  EXPECT_EQ(phase_data().size(), 1u);
  // From here on only the text helpers may be used, because level() would dereference an empty
  // optional.
  hud.run().current_level.reset();
  hud.frames(1);
  EXPECT_EQ(level_name(), "Test Level I");
}

TEST(PhaseNumbers, RoundToNearestWithHalvesToEven) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  };
  // Only values a float holds exactly, such as 0.5, 2.5 or 1.25, are true halves and go to the
  // even digit. The others fall on the side their stored value lies: 0.15f is slightly above and
  // gives 0.2, 0.45f and 0.35f are slightly below and give 0.4 and 0.3. Negative zero must print
  // without a sign.
  const Case cases[] = {{12.4f, 0, "12"}, {0.5f, 0, "0"},   {1.5f, 0, "2"},   {2.5f, 0, "2"},
                        {1.25f, 1, "1.2"}, {3.0f, 1, "3.0"}, {0.05f, 1, "0.1"}, {-0.0f, 0, "0"},
                        {0.15f, 1, "0.2"}, {0.45f, 1, "0.4"}, {0.25f, 1, "0.2"}, {0.35f, 1, "0.3"}};
  for (const Case& c : cases) EXPECT_EQ(game::format_fixed(c.value, c.decimals), c.text) << c.value;
}

}  // namespace
}  // namespace zephyrion::ui::test
