// The defense objective at the bottom gate and the end of a run.

#include <gtest/gtest.h>

#include "tests/src/run/run_app.hpp"
#include "tests/support/log.hpp"

namespace zephyrion::run::test {
namespace {

namespace rn = zephyrion_interface::run;
namespace sp = zephyrion_interface::spawnable;
using namespace std::chrono_literals;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::objective::DefenseData;
using zephyrion_interface::objective::MobReachedBottomGateEvent;
using zephyrion_interface::objective::Objective;
using zephyrion_interface::states::AppStates;

// Each row starts from a {defense, max_defense} pair, applies one call and checks the exact
// result. The rows sit on the edges: 90 + 30 stops at 100, and 5 - 10 gives 0 instead of wrapping
// round to a huge unsigned number.
TEST(DefenseData, HealingStopsAtTheCeilingAndDamageAtZero) {
  constexpr std::uint64_t kMax = UINT64_MAX;
  struct Case {
    DefenseData before;
    bool heal;
    std::uint64_t amount;
    std::uint64_t after;
  };
  // Near the top of the range, adding first and clamping afterwards is not enough: (kMax - 1) +
  // kMax wraps to kMax - 2, which is below the ceiling and would pass for a valid defense.
  const Case cases[] = {
      {{100, 100}, false, 10, 90}, {{90, 100}, true, 30, 100}, {{100, 100}, true, 5, 100},
      {{5, 100}, false, 10, 0},    {{0, 100}, false, 1, 0},    {{50, 100}, false, 50, 0},
      {{kMax - 1, kMax}, true, kMax, kMax},  // the sum would wrap
      {{3, kMax}, false, kMax, 0},
  };
  for (const Case& c : cases) {
    // Both calls change the object in place, so each row works on a copy and c.before stays intact
    // for the failure message and the ceiling check.
    DefenseData d = c.before;
    c.heal ? d.gain_defense(c.amount) : d.take_damage(c.amount);
    EXPECT_EQ(d.defense, c.after) << c.before.defense << (c.heal ? " + " : " - ") << c.amount;
    EXPECT_EQ(d.max_defense, c.before.max_defense);
  }
  EXPECT_EQ((Objective{DefenseData{7, 9}}.get_name()), "Defense");
}

MobReachedBottomGateEvent damage(std::uint64_t n) {
  return {sp::MobType(sp::EnemyMobType::Pawn), std::nullopt, sp::DefenseInteraction::damage(n)};
}
MobReachedBottomGateEvent heal(std::uint64_t n) {
  return {std::nullopt, sp::MobSegmentType(sp::NeutralMobSegmentType::HaulerBack), sp::DefenseInteraction::heal(n)};
}

// take() empties the recorder, so each call returns only the sounds since the previous one, in
// sending order. A second call with no frame between gives an empty list.
std::vector<SoundEffectKind> sounds(RunApp& run) {
  std::vector<SoundEffectKind> out;
  for (const PlaySoundEffectEvent& e : run.take<PlaySoundEffectEvent>()) out.push_back(e.sound_effect_type.kind);
  return out;
}

class DefenseAtTheGate : public ::testing::Test {
 protected:
  // A level with a defense of `defense` out of 100 and one long break.
  void start(std::optional<std::uint64_t> defense) {
    // At 100 ms a frame, 1000 s is 10000 frames, so no phase change or victory can occur within
    // these short tests.
    run.start({level_of({phase(rn::BreakPhase{once(1000s)})}, defense)});
    run.take<PlaySoundEffectEvent>();
  }
  // Needs a current level with an objective; a test that started with nullopt must not call it.
  std::uint64_t defense() { return run.level().objective->defense().defense; }

  RunApp run;
};

TEST_F(DefenseAtTheGate, DamageAndHealingAreAppliedInOrderWithTheirSounds) {
  start(100);
  run.send(damage(10));
  run.frames(1);
  EXPECT_EQ(defense(), 90u);
  EXPECT_EQ(sounds(run), (std::vector{SoundEffectKind::DefenseDamage}));
  run.send(heal(30));
  run.frames(1);
  EXPECT_EQ(defense(), 100u);
  EXPECT_EQ(sounds(run), (std::vector{SoundEffectKind::DefenseHeal}));
  run.send(heal(30));  // already full: the sound still plays
  run.frames(1);
  EXPECT_EQ(defense(), 100u);
  EXPECT_EQ(sounds(run), (std::vector{SoundEffectKind::DefenseHeal}));
}

// Both arrivals are applied before the zero check: 50 - 60 stops at 0, then + 20 gives 20, and the
// run goes on. The reverse order would give 10, and a check after each arrival would end the run.
TEST_F(DefenseAtTheGate, ArrivalsOfOneFrameAreTakenInOrderBeforeTheCheck) {
  start(50);
  run.send(damage(60));
  run.send(heal(20));
  run.frames(1);
  EXPECT_EQ(defense(), 20u);
  EXPECT_EQ(sounds(run), (std::vector{SoundEffectKind::DefenseDamage, SoundEffectKind::DefenseHeal}));
  EXPECT_TRUE(run.take<rn::RunEndEvent>().empty());
  run.frames(2);
  EXPECT_EQ(run.app_state(), AppStates::Game);
}

TEST_F(DefenseAtTheGate, DefenseAtZeroEndsTheRunInGameOver) {
  start(5);
  testing::CapturedLog log;
  run.send(damage(10));
  run.frames(1);
  EXPECT_EQ(defense(), 0u);
  EXPECT_EQ(sounds(run), (std::vector{SoundEffectKind::DefenseDamage}));
  EXPECT_EQ(run.take<rn::RunEndEvent>(),
            (std::vector<rn::RunEndEvent>{{rn::RunOutcomeType::DefenseObjectiveFailed}}));
  EXPECT_TRUE(run.headless().frames_until([&] { return run.app_state() == AppStates::GameOver; }, 2));
  EXPECT_GE(log.count("info Defense objective failed"), 1u);
}

TEST_F(DefenseAtTheGate, ALevelWithoutObjectiveIgnoresTheGate) {
  start(std::nullopt);
  run.send(damage(1000));
  run.frames(3);
  EXPECT_TRUE(sounds(run).empty());
  EXPECT_TRUE(run.take<rn::RunEndEvent>().empty());
  EXPECT_EQ(run.app_state(), AppStates::Game);
}

// All outcomes of a row are sent before the same frame. Each defeat writes its line, but the state
// follows the last one: PlayersDestroyed then Victory logs one players line and still ends in
// Victory.
TEST(RunEnd, TheLastOutcomeReadDecidesTheStateAndEveryDefeatIsLogged) {
  struct Case {
    std::vector<rn::RunOutcomeType> outcomes;
    AppStates state;
    std::size_t players_lines, defense_lines;
  };
  using O = rn::RunOutcomeType;
  const Case cases[] = {
      {{O::Victory}, AppStates::Victory, 0, 0},
      {{O::PlayersDestroyed}, AppStates::GameOver, 1, 0},
      {{O::PlayersDestroyed, O::Victory}, AppStates::Victory, 1, 0},
      {{O::Victory, O::DefenseObjectiveFailed}, AppStates::GameOver, 0, 1},
  };
  for (const Case& c : cases) {
    RunApp run;
    run.start({level_of({phase(rn::BreakPhase{once(1000s)})})});
    testing::CapturedLog log;
    for (O outcome : c.outcomes) run.send(rn::RunEndEvent{outcome});
    // One frame reads the events and the next lets the requested state take effect.
    run.frames(2);
    EXPECT_EQ(run.app_state(), c.state);
    EXPECT_EQ(log.count("info Players destroyed"), c.players_lines);
    EXPECT_EQ(log.count("info Defense objective failed"), c.defense_lines);
  }
}

}  // namespace
}  // namespace zephyrion::run::test
