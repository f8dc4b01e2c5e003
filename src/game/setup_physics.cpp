/*
 * Overwrites four fields of the shared physics configuration in place; any other field keeps the
 * value it had.
 */
#include "src/game/setup_physics.hpp"

namespace zephyrion::game {

void setup_physics(engine::ecs::ResMut<engine::physics::PhysicsConfig> config) {
  config->timestep_mode = engine::physics::TimestepMode{1.0f / 60.0f, 1};
  config->physics_pipeline_active = true;
  config->query_pipeline_active = true;
  config->gravity = {0.0f, 0.0f};
}

}  // namespace zephyrion::game
