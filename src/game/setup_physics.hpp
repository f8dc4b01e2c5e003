// The physics settings of every game: written on each entry into `Game`.
//
// Each physics run advances exactly 1/60 s in one substep, with zero gravity
// and both pipelines on — which also restores physics after a game that was
// left from the pause overlay with the pipelines switched off.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"

namespace zephyrion::game {

void setup_physics(engine::ecs::ResMut<engine::physics::PhysicsConfig> config);

}  // namespace zephyrion::game
