/*
 * Registers the pickup behaviour and the spawner in the per-frame update as one group. The shared
 * run condition needs both states at once, so outside active play neither system runs.
 */
#include "src/spawnable/consumable/systems.hpp"

#include "engine/ecs/ecs.hpp"
#include "src/sets.hpp"
#include "src/spawnable/consumable/behavior.hpp"
#include "src/spawnable/consumable/spawn.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::consumable {

void add_consumable_systems(engine::app::App& app) {
  namespace ecs = engine::ecs;
  using zephyrion_interface::states::AppStates;
  using zephyrion_interface::states::GameStates;

  // The condition is attached to the whole group, so a system added inside `ecs::systems` is gated
  // by it too.
  app.add_systems(engine::app::Update,
                  ecs::systems(ecs::system(consumable_execute_behavior_system, "consumable_execute_behavior_system")
                                   .in_set(GameUpdateSet::ExecuteBehavior),
                               ecs::system(spawn_consumable_system, "spawn_consumable_system"))
                      .run_if(ecs::in_state(AppStates::Game) && ecs::in_state(GameStates::Playing)));
}

}  // namespace zephyrion::spawnable::consumable
