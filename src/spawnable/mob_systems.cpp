/*
 * Registers the mob systems that run on each update and ties them to the sets and states that
 * decide when they run. Order between them comes from the set labels and the one `after`, not from
 * their place in the list.
 */
#include "src/spawnable/mob_systems.hpp"

#include "engine/ecs/ecs.hpp"
#include "src/sets.hpp"
#include "src/spawnable/behavior_sequence_systems.hpp"
#include "src/spawnable/despawn_timer.hpp"
#include "src/spawnable/mob/behaviors.hpp"
#include "src/spawnable/mob/boss.hpp"
#include "src/spawnable/mob/mob_segment/behaviors.hpp"
#include "src/spawnable/mob/spawn.hpp"
#include "src/spawnable/movement.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable {

void add_mob_systems(engine::app::App& app) {
  namespace ecs = engine::ecs;
  using zephyrion_interface::states::AppStates;
  using zephyrion_interface::states::GameStates;

  app.init_resource<mob::BossWatchResource>();
  // Both states must hold; in any other state the whole group below is skipped together, spawning
  // and despawn timers included.
  const ecs::Condition playing = ecs::in_state(AppStates::Game) && ecs::in_state(GameStates::Playing);
  // `check_boss_mobs_system` is listed before `spawn_mob_system` but runs after it through the
  // `SpawnMobs` label; without that label it could run before the update's mobs are queued.
  app.add_systems(
      engine::app::Update,
      ecs::systems(
          ecs::system(spawnable_set_target_behavior_system, "spawnable_set_target_behavior_system")
              .in_set(GameUpdateSet::SetTargetBehavior),
          ecs::system(spawnable_execute_behavior_system, "spawnable_execute_behavior_system")
              .in_set(GameUpdateSet::ExecuteBehavior),
          ecs::system(mob::mob_execute_behavior_system, "mob_execute_behavior_system")
              .in_set(GameUpdateSet::ExecuteBehavior),
          ecs::system(mob::mob_segment::mob_segment_apply_disconnected_behaviors_system,
                      "mob_segment_apply_disconnected_behaviors_system")
              .in_set(GameUpdateSet::ApplyDisconnectedBehaviors),
          ecs::system(mob::mob_segment::mob_segment_execute_behavior_system, "mob_segment_execute_behavior_system")
              .in_set(GameUpdateSet::ExecuteBehavior),
          ecs::system(mob::check_boss_mobs_system, "check_boss_mobs_system").after(MobSpawnSet::SpawnMobs),
          ecs::system(despawn_timer_system, "despawn_timer_system"),
          ecs::system(behavior_sequence::mob_behavior_sequence_tracker_system,
                      "mob_behavior_sequence_tracker_system"),
          ecs::system(behavior_sequence::mob_behavior_sequence_update_system, "mob_behavior_sequence_update_system"),
          ecs::system(mob::spawn_mob_system, "spawn_mob_system").in_set(MobSpawnSet::SpawnMobs),
          ecs::system(attract_to_player_system, "attract_to_player_system"))
          .run_if(playing));
  // Kept out of the group above because `playing` ties that group to a running game, while the
  // clearing has to happen on leaving `AppStates::Game`, whatever the `GameStates` value is.
  app.add_systems(ecs::OnExit(AppStates::Game), ecs::system(mob::clear_boss_watch_system, "clear_boss_watch_system"));
}

}  // namespace zephyrion::spawnable
