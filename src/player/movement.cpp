/*
 * Computes each ship's velocity from the held movement actions and a small lean from that
 * velocity. The arithmetic sits in two pure functions, `steer_axis` and `tilt_step`, which keep no
 * state: the previous value comes in from the ship's component and the system writes the result
 * back.
 */
#include "src/player/movement.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zephyrion::player {

using zephyrion_interface::input::PlayerAction;

float steer_axis(float velocity, bool positive, bool negative, float acceleration, float deceleration, float speed,
                 float stop_threshold) noexcept {
  if (positive == negative) {
    // With deceleration 2 and threshold 1, a speed of 5 goes to 3, then 1, then 0. The threshold
    // is what ends the sequence, since fixed steps need not land on 0.
    if (std::abs(velocity) > stop_threshold) return velocity - std::copysign(deceleration, velocity);
    return 0.0f;
  }
  velocity += positive ? acceleration : -acceleration;
  // The cap works only while steering: at 30 with speed 10 and acceleration 2, holding either
  // direction gives 10 at once, while releasing both sheds one deceleration step per frame.
  if (std::abs(velocity) > speed) velocity = std::copysign(speed, velocity);
  return velocity;
}

float tilt_step(float z, glm::vec2 velocity) noexcept {
  // Taking the absolute value of y keeps the angle within a quarter turn either way, so flying
  // down leans like flying up. Straight right gives pi/2, which adds -0.005; from level, one frame
  // ends at -0.005 * 0.9 = -0.0045.
  const float lean = std::atan2(velocity.x, std::abs(velocity.y));
  z += lean / -std::numbers::pi_v<float> * 0.01f;
  z = std::clamp(z * 0.9f, -0.03f, 0.02f);
  // Ends the decay, which would otherwise only approach 0. It also keeps a level ship level when
  // its course is within about 20 degrees of vertical, where a single step stays below 0.001.
  if (std::abs(z) < 0.001f) z = 0.0f;
  return z;
}

void player_movement_system(
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Query<const zephyrion_interface::player::PlayerMovementComponent&, engine::ecs::Mut<engine::physics::Velocity>,
                       const engine::input::ActionState<PlayerAction>&>
        ships) {
  const float threshold = parameters->stop_threshold;
  for (auto [movement, velocity, actions] : ships) {
    if (!movement.movement_enabled) continue;
    const glm::vec2 v = velocity.read().linvel;
    const float vx = steer_axis(v.x, actions.pressed(PlayerAction::MoveRight), actions.pressed(PlayerAction::MoveLeft),
                                movement.acceleration.x, movement.deceleration.x, movement.speed.x, threshold);
    const float vy = steer_axis(v.y, actions.pressed(PlayerAction::MoveUp), actions.pressed(PlayerAction::MoveDown),
                                movement.acceleration.y, movement.deceleration.y, movement.speed.y, threshold);
    velocity.set_if_neq(engine::physics::Velocity{{vx, vy}, velocity.read().angvel});
  }
}

void player_tilt_system(
    engine::ecs::Query<const engine::physics::Velocity&, engine::ecs::Mut<engine::transform::Transform>,
                       engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        ships) {
  for (auto [velocity, transform] : ships) {
    const float z = tilt_step(transform.read().rotation.z, velocity.linvel);
    if (z != transform.read().rotation.z) transform->rotation.z = z;
  }
}

}  // namespace zephyrion::player
