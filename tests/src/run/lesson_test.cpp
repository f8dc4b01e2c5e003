// Tutorial lessons: what each lesson withholds, how it advances, what it
// spawns and when it is complete; and the progress lines the HUD shows.

#include <gtest/gtest.h>

#include "engine/input/action_state.hpp"
#include "zephyrion_interface/src/input.hpp"
#include "tests/src/run/run_app.hpp"

namespace zephyrion::run::test {
namespace {

namespace rn = zephyrion_interface::run;
namespace sp = zephyrion_interface::spawnable;
using namespace std::chrono_literals;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::input::PlayerAction;
using zephyrion_interface::objective::MobReachedBottomGateEvent;
using zephyrion_interface::player::InputRestrictionsAtSpawn;
using Actions = engine::input::ActionState<PlayerAction>;

const sp::MobType kDrone{sp::NeutralMobType::TutorialDrone};
const sp::MobType kHauler{sp::AllyMobType::TutorialHauler2};
// A hauler is spawned by its mob type, but the gate and destruction events in these tests name its
// back segment, so both constants are needed.
const sp::MobSegmentType kHaulerBack{sp::NeutralMobSegmentType::TutorialHaulerBack};

rn::MovementLesson movement(std::chrono::nanoseconds each) {
  return rn::MovementLesson{once(each), once(each), once(each), once(each),
                            once(each), once(each), once(each), once(each)};
}
// Three drones to destroy, one hauler to protect, and 200 ms before the first spawn. The x range
// and the height are the ones that spawns() checks, so change them together.
rn::AbilitySlotOneLesson slot_one() {
  return rn::AbilitySlotOneLesson{3, 1, once(200ms), {-300.0f, 300.0f}, 500.0f};
}
rn::AbilitySlotTwoLesson slot_two() { return rn::AbilitySlotTwoLesson{3, once(200ms), {-300.0f, 300.0f}, 500.0f}; }

// Drives one lesson through a running app. Tests send events or hold keys, run frames, then read
// the lesson state and the events it caused. The long break after the lesson matters: once the
// lesson completes, the current phase is no longer a tutorial, and that is how complete() detects
// it.
class Lesson : public ::testing::Test {
 protected:
  // A run of one tutorial phase followed by a long break, with `players`
  // player entities in play.
  void start(rn::TutorialLesson lesson, int players = 1) {
    for (int i = 0; i < players; ++i) {
      // Keeps the last player spawned. With zero players it is never assigned, so hold() must not
      // be used then.
      player_ = run.world().spawn(zephyrion_interface::player::PlayerComponent{}, Actions{});
    }
    run.start({level_of({phase(rn::TutorialPhase{std::move(lesson)}), phase(rn::BreakPhase{once(1000s)})})});
  }
  // Releases all four directions first, so exactly the listed ones are held afterwards, whatever
  // an earlier call pressed. They stay held over later frames until the next call.
  void hold(std::initializer_list<PlayerAction> actions) {
    Actions& state = run.world().get_mut<Actions>(player_);
    for (PlayerAction a : {PlayerAction::MoveUp, PlayerAction::MoveDown, PlayerAction::MoveLeft, PlayerAction::MoveRight}) {
      state.release(a);
    }
    for (PlayerAction a : actions) state.press(a);
  }
  // Points into the live phase, so the result must be fetched again after frames that may end the
  // lesson. Null means no phase is current or the current one is not a tutorial.
  const rn::TutorialLesson* lesson() {
    const auto& current = run.level().current_phase;
    if (!current) return nullptr;
    const auto* tutorial = std::get_if<rn::TutorialPhase>(&current->phase_type.kind);
    return tutorial ? &tutorial->tutorial_lesson : nullptr;
  }
  template <class L>
  const L& as() {
    // Valid only while the lesson is in play, because lesson() is null after completion. A wrong
    // lesson type makes std::get throw. The reference shows live state, so copy it to compare
    // before and after.
    return std::get<L>(lesson()->kind);
  }
  bool complete() { return lesson() == nullptr; }
  // Takes the pending sound events, so each call counts only those since the last one. Sounds of
  // other kinds are taken too but not counted.
  std::size_t goal_sounds() {
    std::size_t n = 0;
    for (const auto& e : run.take<PlaySoundEffectEvent>()) n += e.sound_effect_type.kind == SoundEffectKind::ObjectiveCompleted;
    return n;
  }
  // The kinds of the lesson spawns since the last call, checking where they appear.
  std::vector<sp::MobType> spawns() {
    std::vector<sp::MobType> out;
    for (const auto& e : run.take<sp::SpawnMobEvent>()) {
      // The x range is half open: -300 is allowed, 300 is not.
      EXPECT_GE(e.position.x, -300.0f);
      EXPECT_LT(e.position.x, 300.0f);
      EXPECT_EQ(e.position.y, 500.0f);
      EXPECT_FALSE(e.boss);
      out.push_back(e.mob_type);
    }
    return out;
  }
  const InputRestrictionsAtSpawn& restrictions() { return run.world().resource<InputRestrictionsAtSpawn>(); }

  RunApp run;
  engine::ecs::Entity player_;
};

// The held keys are matched as a whole combination. Up with Left ticks the up-left timer alone,
// not the up or left ones, and opposite or three held directions tick none.
TEST_F(Lesson, MovementTicksOnlyTheTimerOfTheHeldDirection) {
  start(movement(300ms));  // one frame of nothing held ran in start()
  struct Case {
    std::initializer_list<PlayerAction> held;
    engine::time::Timer rn::MovementLesson::*timer;  // null: none ticks
  };
  using A = PlayerAction;
  const Case cases[] = {
      {{A::MoveUp}, &rn::MovementLesson::up_timer},
      {{A::MoveUp, A::MoveLeft}, &rn::MovementLesson::up_left_timer},
      {{A::MoveDown, A::MoveRight}, &rn::MovementLesson::down_right_timer},
      {{A::MoveUp, A::MoveLeft, A::MoveRight}, nullptr},
      {{A::MoveUp, A::MoveDown}, nullptr},
      {{A::MoveLeft, A::MoveRight}, nullptr},
      {{}, nullptr},
  };
  for (const Case& c : cases) {
    // A copy, because the frame below changes the lesson in place.
    const rn::MovementLesson before = as<rn::MovementLesson>();
    hold(c.held);
    run.frames(1);
    const rn::MovementLesson& after = as<rn::MovementLesson>();
    // All eight timers are compared, so a tick on the wrong one fails as well. A null entry
    // matches no timer and expects 0 ms everywhere. Each timer is ticked at most once, 100 of its
    // 300 ms, so the lesson cannot complete during the loop.
    for (auto timer : {&rn::MovementLesson::up_timer, &rn::MovementLesson::down_timer, &rn::MovementLesson::left_timer,
                       &rn::MovementLesson::right_timer, &rn::MovementLesson::up_left_timer,
                       &rn::MovementLesson::up_right_timer, &rn::MovementLesson::down_left_timer,
                       &rn::MovementLesson::down_right_timer}) {
      EXPECT_EQ((after.*timer).elapsed() - (before.*timer).elapsed(), timer == c.timer ? 100ms : 0ms)
          << c.held.size() << " held";
    }
    EXPECT_EQ(restrictions().forbid_slot_one_ability_reason, "In movement tutorial");
    EXPECT_EQ(restrictions().forbid_slot_two_ability_reason, "In movement tutorial");
  }
}

// Each 200 ms timer needs two frames of 100 ms. The goal sound comes once per direction, on the
// frame that finishes its timer, and the abilities are released only when the eighth is done.
TEST_F(Lesson, MovementIsCompleteWhenAllEightDirectionsWereHeld) {
  start(movement(200ms));
  using A = PlayerAction;
  const std::initializer_list<PlayerAction> directions[] = {
      {A::MoveUp},  {A::MoveDown}, {A::MoveLeft}, {A::MoveRight}, {A::MoveUp, A::MoveLeft}, {A::MoveUp, A::MoveRight},
      {A::MoveDown, A::MoveLeft}, {A::MoveDown, A::MoveRight}};
  // Discards sounds from the start so that the loop counts only its own.
  goal_sounds();
  for (std::size_t i = 0; i < 8; ++i) {
    ASSERT_FALSE(complete()) << i;
    hold(directions[i]);
    run.frames(1);
    EXPECT_EQ(goal_sounds(), 0u);
    run.frames(1);  // finishes this direction's timer
    EXPECT_EQ(goal_sounds(), 1u) << i;
    run.frames(1);  // held on: no second sound
    EXPECT_EQ(goal_sounds(), 0u) << i;
  }
  EXPECT_TRUE(complete());
  EXPECT_EQ(restrictions().forbid_slot_one_ability_reason, std::nullopt);
  EXPECT_EQ(restrictions().forbid_slot_two_ability_reason, std::nullopt);
}

// Follows the lesson through both stages. Drones come one at a time, each spawned in answer to the
// loss of the last, until the count reaches zero; then a hauler must reach the gate.
TEST_F(Lesson, SlotOneDronesThenTheHaulerToProtect) {
  start(slot_one());
  EXPECT_EQ(restrictions().forbid_slot_one_ability_reason, std::nullopt);
  EXPECT_EQ(restrictions().forbid_slot_two_ability_reason, "In ability slot one tutorial");
  // start() ran one frame, 100 of the timer's 200 ms, so nothing has spawned yet.
  EXPECT_TRUE(spawns().empty());
  run.frames(1);  // the initial timer: the first drone
  EXPECT_EQ(spawns(), (std::vector{kDrone}));
  // With no events, time alone brings no further drone.
  run.frames(3);
  EXPECT_TRUE(spawns().empty());

  // A drone that gets past is replaced and does not count.
  run.send(MobReachedBottomGateEvent{kDrone, std::nullopt, sp::DefenseInteraction::damage(0)});
  run.frames(1);
  EXPECT_EQ(spawns(), (std::vector{kDrone}));
  EXPECT_EQ(as<rn::AbilitySlotOneLesson>().mobs_to_destroy, 3u);

  // Other mobs destroyed do not count.
  run.send(sp::MobDestroyedEvent{.mob_type = sp::MobType(sp::EnemyMobType::Pawn)});
  run.frames(1);
  EXPECT_TRUE(spawns().empty());

  // Each kill before the last lowers the count by one, 3 to 2 to 1, and brings the next drone.
  for (std::uint64_t left : {2u, 1u}) {
    run.send(sp::MobDestroyedEvent{.mob_type = kDrone});
    run.frames(1);
    EXPECT_EQ(spawns(), (std::vector{kDrone}));
    EXPECT_EQ(as<rn::AbilitySlotOneLesson>().mobs_to_destroy, left);
  }
  // Clears earlier sounds, so the 1 expected below belongs to the last drone.
  goal_sounds();
  run.send(sp::MobDestroyedEvent{.mob_type = kDrone});
  run.frames(1);
  EXPECT_EQ(goal_sounds(), 1u);
  // The kill that brings the count to zero spawns the hauler in place of another drone.
  EXPECT_EQ(spawns(), (std::vector{kHauler}));
  EXPECT_EQ(as<rn::AbilitySlotOneLesson>().mobs_to_destroy, 0u);

  // A hauler destroyed on the way is replaced.
  run.send(sp::MobSegmentDestroyedEvent{.mob_segment_type = kHaulerBack});
  run.frames(1);
  EXPECT_EQ(spawns(), (std::vector{kHauler}));
  EXPECT_FALSE(complete());

  // For a hauler, reaching the gate is the success, the opposite of a drone. It was the only one
  // to protect, so no successor spawns and the lesson ends.
  run.send(MobReachedBottomGateEvent{std::nullopt, kHaulerBack, sp::DefenseInteraction::heal(10)});
  run.frames(1);
  EXPECT_EQ(goal_sounds(), 1u);
  EXPECT_TRUE(spawns().empty());
  EXPECT_TRUE(complete());
  EXPECT_EQ(restrictions().forbid_slot_two_ability_reason, std::nullopt);
  // The break is now the current phase, so as() no longer works; the finished lesson is read from
  // the completed phases.
  const auto& done = std::get<rn::AbilitySlotOneLesson>(
      std::get<rn::TutorialPhase>(run.level().completed_phases.back().phase_type.kind).tutorial_lesson.kind);
  EXPECT_EQ(done.mobs_to_protect, 0u);
}

// Several events can arrive in one frame after a count is already down to its last one. The counts
// must stop at zero rather than wrap round, since they are unsigned.
TEST_F(Lesson, SlotOneCountsStopAtZero) {
  rn::AbilitySlotOneLesson lesson = slot_one();
  lesson.mobs_to_destroy = 1;
  lesson.mobs_to_protect = 2;
  start(lesson);
  run.send(sp::MobDestroyedEvent{.mob_type = kDrone});
  run.send(sp::MobDestroyedEvent{.mob_type = kDrone});  // one more than asked for
  run.frames(1);
  EXPECT_EQ(as<rn::AbilitySlotOneLesson>().mobs_to_destroy, 0u);
  // The surplus kill finds the count already at zero and still plays the sound and spawns a
  // hauler, hence two sounds for one drone asked for.
  EXPECT_EQ(goal_sounds(), 2u);
  run.send(MobReachedBottomGateEvent{std::nullopt, kHaulerBack, sp::DefenseInteraction::heal(10)});
  run.frames(1);
  EXPECT_EQ(as<rn::AbilitySlotOneLesson>().mobs_to_protect, 1u);
  // The drone appears because the frame with the two kills also finished the 200 ms initial timer.
  // The last hauler follows the first arrival, which left one still to protect.
  EXPECT_EQ(spawns(), (std::vector{kDrone, kHauler, kHauler, kHauler}));  // initial drone, two goal haulers, the next
  // Only one hauler is left to protect, so the second arrival is the surplus one.
  run.send(MobReachedBottomGateEvent{std::nullopt, kHaulerBack, sp::DefenseInteraction::heal(10)});
  run.send(MobReachedBottomGateEvent{std::nullopt, kHaulerBack, sp::DefenseInteraction::heal(10)});
  run.frames(1);
  EXPECT_TRUE(complete());
  const auto& done = std::get<rn::AbilitySlotOneLesson>(
      std::get<rn::TutorialPhase>(run.level().completed_phases.back().phase_type.kind).tutorial_lesson.kind);
  EXPECT_EQ(done.mobs_to_protect, 0u);
}

// Unlike slot one there is no hauler stage: the kill that brings the count to zero completes the
// lesson and spawns nothing.
TEST_F(Lesson, SlotTwoEndsWithTheLastDrone) {
  start(slot_two());
  EXPECT_EQ(restrictions().forbid_slot_one_ability_reason, "In ability slot two tutorial");
  EXPECT_EQ(restrictions().forbid_slot_two_ability_reason, std::nullopt);
  run.frames(1);
  EXPECT_EQ(spawns(), (std::vector{kDrone}));
  // All three events fall in one frame and each brings a drone: a replacement for the one that got
  // past, then one for each kill, as the count goes 3 to 2 to 1. The goal is still open, so no
  // sound plays.
  run.send(MobReachedBottomGateEvent{kDrone, std::nullopt, sp::DefenseInteraction::damage(0)});
  run.send(sp::MobDestroyedEvent{.mob_type = kDrone});
  run.send(sp::MobDestroyedEvent{.mob_type = kDrone});
  run.frames(1);
  EXPECT_EQ(spawns(), (std::vector{kDrone, kDrone, kDrone}));
  EXPECT_EQ(goal_sounds(), 0u);
  run.send(sp::MobDestroyedEvent{.mob_type = kDrone});
  run.frames(1);
  EXPECT_EQ(goal_sounds(), 1u);
  EXPECT_TRUE(spawns().empty());
  EXPECT_TRUE(complete());
  EXPECT_EQ(restrictions().forbid_slot_one_ability_reason, std::nullopt);
}

class LessonWithPlayers : public Lesson, public ::testing::WithParamInterface<int> {};

// Ten frames are a full second, five times the initial timer, yet the timer stays at 0 ms and a
// kill is not counted. Only the ability restriction still applies while the lesson waits.
TEST_P(LessonWithPlayers, WaitsUnlessExactlyOnePlayerIsInPlay) {
  start(slot_two(), GetParam());
  run.frames(10);
  run.send(sp::MobDestroyedEvent{.mob_type = kDrone});
  run.frames(1);
  EXPECT_TRUE(spawns().empty());
  EXPECT_EQ(as<rn::AbilitySlotTwoLesson>().mobs_to_destroy, 3u);
  EXPECT_EQ(as<rn::AbilitySlotTwoLesson>().initial_spawn_timer.elapsed(), 0ms);
  EXPECT_EQ(restrictions().forbid_slot_one_ability_reason, "In ability slot two tutorial");
}

// The values on either side of the one player that the lesson needs.
INSTANTIATE_TEST_SUITE_P(NoneOrTwo, LessonWithPlayers, ::testing::Values(0, 2));

// Works on lesson values directly, without an app. Timer lines show elapsed over total seconds to
// one decimal and count lines show what is left; the flag turns true when the timer finishes or
// the count is zero.
TEST(TutorialLesson, NamesAndProgressLines) {
  rn::MovementLesson moving = movement(500ms);
  moving.up_timer.tick(300ms);
  // Seconds are 32-bit floats rounded from their exact value: 0.15f lies just
  // above 0.15 and 0.45f just below 0.45; 0.25f is an exact half (to even).
  moving.down_timer.tick(150ms);
  moving.left_timer.tick(450ms);
  moving.right_timer.tick(250ms);
  moving.up_left_timer.tick(350ms);
  // Ticks 600 ms into a 500 ms timer: elapsed stops at the duration, so the line reads 0.5/0.5 and
  // is the only one marked done.
  moving.down_right_timer.tick(600ms);
  const rn::TutorialLesson lesson(moving);
  EXPECT_EQ(lesson.get_name(), "Movement");
  EXPECT_EQ(lesson.get_progress_lines(),
            (std::vector<rn::ProgressLine>{{"Up: 0.3/0.5", false},
                                           {"Down: 0.2/0.5", false},
                                           {"Left: 0.4/0.5", false},
                                           {"Right: 0.2/0.5", false},
                                           {"Up+Left: 0.3/0.5", false},
                                           {"Up+Right: 0.0/0.5", false},
                                           {"Down+Left: 0.0/0.5", false},
                                           {"Down+Right: 0.5/0.5", true}}));
  rn::MovementLesson long_lesson = movement(std::chrono::seconds(3) + 150ms);
  // 2.45 rounds up here while 0.45 rounds down above, because the nearest float lies on the other
  // side of the exact value.
  long_lesson.up_timer.tick(std::chrono::seconds(2) + 450ms);
  EXPECT_EQ(rn::TutorialLesson(long_lesson).get_progress_lines()[0], (rn::ProgressLine{"Up: 2.5/3.2", false}))
      << "whole seconds plus a fraction: 2.45f and 3.15f both lie just above";
  rn::AbilitySlotOneLesson one = slot_one();
  EXPECT_EQ(rn::TutorialLesson(one).get_name(), "Ability Slot One");
  EXPECT_EQ(rn::TutorialLesson(one).get_progress_lines(),
            (std::vector<rn::ProgressLine>{{"Destroy drones: 3", false}, {"Protect haulers: 1", false}}));
  // Zero drones left marks the line as done, though the hauler goal is still open.
  one.mobs_to_destroy = 0;
  EXPECT_EQ(rn::TutorialLesson(one).get_progress_lines()[0], (rn::ProgressLine{"Destroy drones: 0", true}));
  EXPECT_EQ(rn::TutorialLesson(slot_two()).get_name(), "Ability Slot Two");
  EXPECT_EQ(rn::TutorialLesson(slot_two()).get_progress_lines(),
            (std::vector<rn::ProgressLine>{{"Destroy drones: 3", false}}));
}

}  // namespace
}  // namespace zephyrion::run::test
