// Steering and leaning of the player ships.
//
// Steering works per frame on the ship's velocity, per axis: while one
// direction of the axis is held the axis gains the character's acceleration,
// capped at its speed; otherwise (neither or both held) it loses the
// deceleration toward rest, and is set to 0 once at or below the stop
// threshold. The steps are per frame, not scaled by the frame time, and a
// deceleration step can carry a slow ship past zero. Nothing is steered while
// `movement_enabled` is off (a charge).
//
// The lean writes only the z part of the rotation quaternion: it follows the
// horizontal motion (moving right leans clockwise), decays by 0.9 a frame,
// and stays within -0.03 to 0.02.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/input/action_state.hpp"
#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/input.hpp"
#include "zephyrion_interface/src/player.hpp"

namespace zephyrion::player {

// One axis of one frame: `positive` and `negative` say which directions are held.
float steer_axis(float velocity, bool positive, bool negative, float acceleration, float deceleration, float speed,
                 float stop_threshold) noexcept;

// One frame of lean from the z part of the rotation and the velocity.
float tilt_step(float z, glm::vec2 velocity) noexcept;

void player_movement_system(
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Query<const zephyrion_interface::player::PlayerMovementComponent&, engine::ecs::Mut<engine::physics::Velocity>,
                       const engine::input::ActionState<zephyrion_interface::input::PlayerAction>&>
        ships);

void player_tilt_system(
    engine::ecs::Query<const engine::physics::Velocity&, engine::ecs::Mut<engine::transform::Transform>,
                       engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        ships);

}  // namespace zephyrion::player
