/*
 * Advances one tutorial lesson per call, driven by held actions or by the frame's mob events.
 * `tutorial_step` sets the ability restrictions, waits unless there is exactly one player, and
 * dispatches on the lesson's kind to one of three step functions. Progress lives inside the lesson
 * itself, in its timers and counts, so the same object must be passed in each frame. The spawning
 * lessons form a loop: a step requests a mob, and a later event about that mob lowers a count or
 * requests a replacement.
 */
#include "src/run/lesson.hpp"

#include <stdexcept>
#include <string>
#include <variant>

namespace zephyrion::run {

namespace sp = zephyrion_interface::spawnable;
namespace rn = zephyrion_interface::run;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::audio::SoundEffectType;
using zephyrion_interface::input::PlayerAction;

namespace {

constexpr sp::MobType kTutorialDrone{sp::NeutralMobType::TutorialDrone};
constexpr sp::MobType kTutorialHauler{sp::AllyMobType::TutorialHauler2};
// A hauler is spawned by its mob type but followed by this segment: the segment's destruction or
// arrival at the gate decides what happens to the hauler's count.
constexpr sp::MobSegmentType kTutorialHaulerBack{sp::NeutralMobSegmentType::TutorialHaulerBack};

// Returns the count from before the step, so a result above 1 means more are still to come. From 2
// it returns 2 and leaves 1; from 1 it returns 1 and leaves 0. The test for 0 keeps the unsigned
// count from wrapping round.
std::uint64_t count_down(std::uint64_t& count) {
  const std::uint64_t before = count;
  if (count > 0) --count;
  return before;
}

void goal_sound(PhaseContext& context) {
  context.sounds.send(PlaySoundEffectEvent{SoundEffectType(SoundEffectKind::ObjectiveCompleted)});
}

void lesson_spawn(PhaseContext& context, const sp::MobType& mob_type, const rn::FloatRange& range_x, float y) {
  // Checked before drawing, since a half-open range needs start below end. The negated form
  // refuses equal bounds and NaN too.
  if (!(range_x.start < range_x.end)) {
    throw std::runtime_error("A tutorial lesson cannot spawn: its spawn range from " + std::to_string(range_x.start) +
                             " to " + std::to_string(range_x.end) + " is empty");
  }
  const float x = engine::random::range(context.rng, range_x.start, range_x.end);
  context.spawn_mobs.send(sp::SpawnMobEvent{.mob_type = mob_type, .position = {x, y}, .boss = false});
}

// Needs at least one player, because it reads `players.front()`; `tutorial_step` makes sure of
// that.
bool movement_step(rn::MovementLesson& lesson, PhaseContext& context) {
  const PlayerActionState& actions = *context.players.front();
  const bool up = actions.pressed(PlayerAction::MoveUp);
  const bool down = actions.pressed(PlayerAction::MoveDown);
  const bool left = actions.pressed(PlayerAction::MoveLeft);
  const bool right = actions.pressed(PlayerAction::MoveRight);
  engine::time::Timer* selected = nullptr;
  const int held = int(up) + int(down) + int(left) + int(right);
  if (held == 1) {
    selected = up ? &lesson.up_timer : down ? &lesson.down_timer : left ? &lesson.left_timer : &lesson.right_timer;
  } else if (held == 2 && up != down && left != right) {
    if (up) selected = left ? &lesson.up_left_timer : &lesson.up_right_timer;
    else selected = left ? &lesson.down_left_timer : &lesson.down_right_timer;
  }
  if (selected != nullptr) {
    selected->tick(context.delta);
    if (selected->just_finished()) goal_sound(context);
  }
  // Every timer must have finished, in whatever order the player worked through them, so the first
  // unfinished one settles the answer.
  for (const engine::time::Timer* timer :
       {&lesson.up_timer, &lesson.down_timer, &lesson.left_timer, &lesson.right_timer, &lesson.up_left_timer,
        &lesson.up_right_timer, &lesson.down_left_timer, &lesson.down_right_timer}) {
    if (!timer->finished()) return false;
  }
  return true;
}

bool slot_one_step(rn::AbilitySlotOneLesson& lesson, PhaseContext& context) {
  lesson.initial_spawn_timer.tick(context.delta);
  if (lesson.initial_spawn_timer.just_finished()) {
    lesson_spawn(context, kTutorialDrone, lesson.spawn_range_x, lesson.spawn_y);
  }
  context.mobs_destroyed.for_each([&](const sp::MobDestroyedEvent& event) {
    if (event.mob_type != kTutorialDrone) return;
    // With `mobs_to_destroy` at 2, the first drone destroyed returns 2 and brings another; the
    // second returns 1 and moves the lesson on to the hauler, provided there are haulers to
    // protect.
    if (count_down(lesson.mobs_to_destroy) > 1) {
      lesson_spawn(context, kTutorialDrone, lesson.spawn_range_x, lesson.spawn_y);
    } else if (lesson.mobs_to_protect > 0) {
      goal_sound(context);
      lesson_spawn(context, kTutorialHauler, lesson.spawn_range_x, lesson.spawn_y);
    }
  });
  context.segments_destroyed.for_each([&](const sp::MobSegmentDestroyedEvent& event) {
    // Once the protect count is 0, a lost hauler is no longer replaced.
    if (event.mob_segment_type == kTutorialHaulerBack && lesson.mobs_to_protect > 0) {
      lesson_spawn(context, kTutorialHauler, lesson.spawn_range_x, lesson.spawn_y);
    }
  });
  context.reached_gate.for_each([&](const zephyrion_interface::objective::MobReachedBottomGateEvent& event) {
    // The segment field must be empty here, so that the arrival is the drone itself. A replacement
    // leaves `mobs_to_destroy` as it was, so a drone that gets through does not count as progress.
    if (!event.mob_segment_type && event.mob_type == kTutorialDrone) {
      lesson_spawn(context, kTutorialDrone, lesson.spawn_range_x, lesson.spawn_y);
    } else if (event.mob_segment_type == kTutorialHaulerBack) {
      if (count_down(lesson.mobs_to_protect) > 1) {
        lesson_spawn(context, kTutorialHauler, lesson.spawn_range_x, lesson.spawn_y);
      } else {
        goal_sound(context);
      }
    }
  });
  // Tested after all the events, so the arrival that brings the last count to 0 completes the
  // lesson in the same frame.
  return lesson.mobs_to_destroy == 0 && lesson.mobs_to_protect == 0;
}

bool slot_two_step(rn::AbilitySlotTwoLesson& lesson, PhaseContext& context) {
  lesson.initial_spawn_timer.tick(context.delta);
  if (lesson.initial_spawn_timer.just_finished()) {
    lesson_spawn(context, kTutorialDrone, lesson.spawn_range_x, lesson.spawn_y);
  }
  context.mobs_destroyed.for_each([&](const sp::MobDestroyedEvent& event) {
    if (event.mob_type != kTutorialDrone) return;
    if (count_down(lesson.mobs_to_destroy) > 1) {
      lesson_spawn(context, kTutorialDrone, lesson.spawn_range_x, lesson.spawn_y);
    } else {
      goal_sound(context);
    }
  });
  context.reached_gate.for_each([&](const zephyrion_interface::objective::MobReachedBottomGateEvent& event) {
    // The count stays unchanged: a drone that slips through is replaced and must still be
    // destroyed.
    if (event.mob_type == kTutorialDrone) lesson_spawn(context, kTutorialDrone, lesson.spawn_range_x, lesson.spawn_y);
  });
  return lesson.mobs_to_destroy == 0;
}

}  // namespace

// Only sets reasons and never clears one, so the ability being taught keeps whatever state it had.
void disable_player_actions_for_current_phase(const rn::TutorialLesson& lesson, InputRestrictionsAtSpawn& restrictions) {
  if (std::holds_alternative<rn::MovementLesson>(lesson.kind)) {
    restrictions.forbid_slot_one_ability_reason = "In movement tutorial";
    restrictions.forbid_slot_two_ability_reason = "In movement tutorial";
  } else if (std::holds_alternative<rn::AbilitySlotOneLesson>(lesson.kind)) {
    restrictions.forbid_slot_two_ability_reason = "In ability slot one tutorial";
  } else {
    restrictions.forbid_slot_one_ability_reason = "In ability slot two tutorial";
  }
}

void enable_player_actions_at_end_of_phase(InputRestrictionsAtSpawn& restrictions) {
  restrictions.forbid_slot_one_ability_reason.reset();
  restrictions.forbid_slot_two_ability_reason.reset();
}

bool tutorial_step(rn::TutorialLesson& lesson, PhaseContext& context) {
  // Comes before the player check so that the restrictions hold even while the lesson waits.
  disable_player_actions_for_current_phase(lesson, context.restrictions);
  if (context.players.size() != 1) return false;
  // The lesson is visited by reference, so ticks and count changes are kept for the next frame.
  // The decay strips that reference; without it the type comparisons would not match.
  const bool complete = std::visit(
      [&](auto& l) {
        using L = std::decay_t<decltype(l)>;
        if constexpr (std::is_same_v<L, rn::MovementLesson>) return movement_step(l, context);
        else if constexpr (std::is_same_v<L, rn::AbilitySlotOneLesson>) return slot_one_step(l, context);
        else return slot_two_step(l, context);
      },
      lesson.kind);
  // Must follow the step, because the reasons were set again at the top of this same call.
  if (complete) enable_player_actions_at_end_of_phase(context.restrictions);
  return complete;
}

}  // namespace zephyrion::run
