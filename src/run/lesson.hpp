// Tutorial lessons: the step a tutorial phase takes in each frame of play.
//
// Every frame the lesson first withholds the abilities it is not about
// (`disable_player_actions_for_current_phase`):
//   Movement        slot one and slot two: "In movement tutorial"
//   AbilitySlotOne  slot two: "In ability slot one tutorial" (slot one unchanged)
//   AbilitySlotTwo  slot one: "In ability slot two tutorial" (slot two unchanged)
// It advances only while exactly one player is in play; otherwise it waits and
// leaves its events unread. When it is complete both reasons are cleared.
//
//   Movement        the held movement actions select one of eight timers (a
//                   diagonal is its two directions held together; anything
//                   else selects none), which ticks; each timer plays
//                   ObjectiveCompleted once, when it finishes; complete when all
//                   eight have finished.
//   AbilitySlotOne  the first tutorial drone comes when `initial_spawn_timer`
//                   finishes; each destroyed drone counts down
//                   `mobs_to_destroy` and brings the next one; the last plays
//                   ObjectiveCompleted and brings a tutorial hauler; a drone
//                   that reaches the gate and a hauler destroyed on the way are
//                   replaced; a hauler that reaches the gate counts down
//                   `mobs_to_protect` (the last plays ObjectiveCompleted).
//                   Complete when both counts are 0.
//   AbilitySlotTwo  as slot one, without haulers; the last drone destroyed
//                   plays ObjectiveCompleted. Complete when the count is 0.
// Counts stop at 0. Lesson spawns appear at (x, spawn_y), x drawn from
// [spawn_range_x.start, spawn_range_x.end).
#pragma once

#include "src/run/tick.hpp"

namespace zephyrion::run {

// One frame of a tutorial phase's lesson; true when the lesson is complete.
bool tutorial_step(zephyrion_interface::run::TutorialLesson& lesson, PhaseContext& context);

void disable_player_actions_for_current_phase(const zephyrion_interface::run::TutorialLesson& lesson,
                                              InputRestrictionsAtSpawn& restrictions);
void enable_player_actions_at_end_of_phase(InputRestrictionsAtSpawn& restrictions);

}  // namespace zephyrion::run
