/*
 * Registers the projectile behaviours and the spawner in `Update` under the same run condition, so
 * both stand still while the game is paused.
 */
#include "src/spawnable/projectile/systems.hpp"

#include "engine/ecs/state.hpp"
#include "src/sets.hpp"
#include "src/spawnable/projectile/behavior.hpp"
#include "src/spawnable/projectile/spawn.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::projectile {

void add_projectile_systems(engine::app::App& app) {
  using engine::ecs::in_state;
  using engine::ecs::system;
  using zephyrion_interface::states::AppStates;
  using zephyrion_interface::states::GameStates;
  // A lambda rather than a stored value, so each system is given a condition of its own.
  const auto playing = [] { return in_state(AppStates::Game) && in_state(GameStates::Playing); };
  app.add_systems(engine::app::Update,
                  system(projectile_execute_behavior_system, "projectile_execute_behavior_system")
                      .in_set(GameUpdateSet::ExecuteBehavior)
                      .run_if(playing()));
  // Outside every set, so the order of the `GameUpdateSet` chain does not place the spawner before
  // or after the behaviours.
  app.add_systems(engine::app::Update, system(spawn_projectile_system, "spawn_projectile_system").run_if(playing()));
}

}  // namespace zephyrion::spawnable::projectile
