// The mob half of the spawnable plugin: the movement, mob, segment, sequence
// and boss systems, all running only while a game is being played
// (`AppStates::Game` and `GameStates::Playing`):
//
//   SetTargetBehavior           spawnable_set_target_behavior_system
//   ExecuteBehavior             spawnable_execute_behavior_system,
//                               mob_execute_behavior_system,
//                               mob_segment_execute_behavior_system
//   ApplyDisconnectedBehaviors  mob_segment_apply_disconnected_behaviors_system
//   no set                      spawn_mob_system, then check_boss_mobs_system;
//                               despawn_timer_system, the two behaviour
//                               sequence systems, attract_to_player_system
//
// It also inserts `BossWatchResource` and clears it on leaving the game screen.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::spawnable {

// The label that orders the boss check after mob spawning.
enum class MobSpawnSet { SpawnMobs };

void add_mob_systems(engine::app::App& app);

}  // namespace zephyrion::spawnable
