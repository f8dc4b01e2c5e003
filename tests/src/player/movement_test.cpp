/*
 * Pins down how a ship speeds up, brakes and leans, one frame at a time. Steering spawns a single
 * ship, and its helpers write the action state and velocity directly, so no input device is
 * involved. Run_x presses the keys, advances a frame and reads the velocity back. The movement
 * tests check that velocity, the lean test checks the rotation the tilt system leaves in the same
 * app, and the last test calls tilt_step without any app.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/player/abilities.hpp"
#include "src/player/movement.hpp"
#include "tests/support/headless_app.hpp"

using engine::ecs::Entity;
using engine::physics::Velocity;
using engine::transform::Transform;
using zephyrion::player::PlayerActionState;
using zephyrion_interface::input::PlayerAction;
using zephyrion_interface::player::PlayerComponent;
using zephyrion_interface::player::PlayerMovementComponent;

namespace {

// One ship with the built-in Captain's movement values, steered by setting
// its action state directly, in an app running only the two movement systems.
struct Steering {
  zephyrion::testing::HeadlessApp h;
  Entity ship;
  Steering() {
    zephyrion_interface::game::GameParametersResource parameters{};
    parameters.stop_threshold = 0.1f;
    h.app().insert_resource(parameters);
    h.app().add_systems(engine::app::Update, zephyrion::player::player_movement_system);
    h.app().add_systems(engine::app::Update, zephyrion::player::player_tilt_system);
    // The pairs are acceleration 25, deceleration 10 and top speed 300 per axis. The expected
    // numbers in the tests below are worked out from these and from the stop threshold of 0.1.
    ship = h.world().spawn(PlayerMovementComponent{{25.0f, 25.0f}, {10.0f, 10.0f}, {300.0f, 300.0f}, true},
                           Velocity{}, PlayerActionState{}, Transform{}, PlayerComponent{});
  }
  // Releases the four directions before pressing the held ones, so a key from an earlier call
  // cannot linger. An empty list therefore means no steering.
  void hold(std::vector<PlayerAction> held) {
    auto& state = h.world().get_mut<PlayerActionState>(ship);
    for (PlayerAction a : {PlayerAction::MoveUp, PlayerAction::MoveDown, PlayerAction::MoveLeft,
                           PlayerAction::MoveRight}) {
      state.release(a);
    }
    for (PlayerAction a : held) state.press(a);
  }
  // Runs `n` frames holding `held` and returns vx after each.
  std::vector<float> run_x(std::vector<PlayerAction> held, int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
      hold(held);
      h.frames(1);
      out.push_back(velocity().x);
    }
    return out;
  }
  glm::vec2 velocity() { return h.world().get<Velocity>(ship).linvel; }
  void set_velocity(glm::vec2 v) { h.world().get_mut<Velocity>(ship).linvel = v; }
  float lean() { return h.world().get<Transform>(ship).rotation.z; }
};

}  // namespace

TEST(PlayerMovement, AcceleratesPerFrameToTheCap) {
  Steering s;
  const auto vx = s.run_x({PlayerAction::MoveRight}, 14);
  // 25 per frame gives 275 on frame 11 and exactly 300 on frame 12, which is index 11, where the
  // second loop takes over.
  for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(vx[i], 25.0f * static_cast<float>(i + 1)) << "frame " << i + 1;
  for (int i = 11; i < 14; ++i) EXPECT_FLOAT_EQ(vx[i], 300.0f) << "frame " << i + 1;
  EXPECT_FLOAT_EQ(s.velocity().y, 0.0f);
}

TEST(PlayerMovement, AxisSequencesOverFrames) {
  using A = PlayerAction;
  struct Case {
    const char* name;
    float start_vx;
    std::vector<A> held;
    std::vector<float> expected;  // vx after each frame
  };
  // Braking takes a fixed 10 off against the sign of the speed and stops only within the
  // threshold. So 30 lands on 0 after three frames, while 25 goes 15, 5, -5 and then keeps
  // swapping sign.
  const Case cases[] = {
      {"one frame right, then nothing: overshoots and rocks", 0.0f, {A::MoveRight}, {25.0f}},
      {"nothing after 25", 25.0f, {}, {15.0f, 5.0f, -5.0f, 5.0f, -5.0f}},
      {"left and right together brake", 100.0f, {A::MoveLeft, A::MoveRight}, {90.0f, 80.0f}},
      {"an impulse beyond the cap is clamped while steering", 600.0f, {A::MoveRight}, {300.0f}},
      {"an impulse beyond the cap slows by steps without steering", 600.0f, {}, {590.0f, 580.0f}},
      {"left from rest", 0.0f, {A::MoveLeft}, {-25.0f, -50.0f}},
      {"at the threshold it stops", 0.1f, {}, {0.0f, 0.0f}},
      {"steering up leaves x braking", 30.0f, {A::MoveUp}, {20.0f, 10.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Steering s;
    s.set_velocity({c.start_vx, 0.0f});
    const auto vx = s.run_x(c.held, static_cast<int>(c.expected.size()));
    for (std::size_t i = 0; i < vx.size(); ++i) EXPECT_FLOAT_EQ(vx[i], c.expected[i]) << "frame " << i + 1;
  }
}

// 300 / 10 is 30 braking frames: index 28 still reads 10 and index 29 reads 0. The extra frame
// shows that the ship stays at rest. Starting y at -300 covers braking from the negative side too.
TEST(PlayerMovement, ReleasingAtFullSpeedStopsOnTheThirtiethFrame) {
  Steering s;
  s.set_velocity({300.0f, -300.0f});
  const auto vx = s.run_x({}, 31);
  for (int i = 0; i < 29; ++i) EXPECT_FLOAT_EQ(vx[i], 290.0f - 10.0f * static_cast<float>(i)) << "frame " << i + 1;
  EXPECT_FLOAT_EQ(vx[29], 0.0f);
  EXPECT_FLOAT_EQ(vx[30], 0.0f);
  EXPECT_FLOAT_EQ(s.velocity().y, 0.0f) << "the vertical axis follows the same rule";
}

// Switching movement off suspends braking as well as steering, so the velocity keeps both its
// parts.
TEST(PlayerMovement, NothingIsSteeredWhileMovementIsOff) {
  Steering s;
  s.h.world().get_mut<PlayerMovementComponent>(s.ship).movement_enabled = false;
  s.set_velocity({123.0f, 45.0f});
  s.run_x({PlayerAction::MoveLeft, PlayerAction::MoveDown}, 3);
  EXPECT_EQ(s.velocity(), glm::vec2(123.0f, 45.0f));
}

// At full speed the step (z - 0.005) x 0.9 would settle at -0.045, beyond the clamp, so the lean
// rests on the clamp itself. The two limits differ: -0.03 one way, 0.02 the other.
TEST(PlayerTilt, LeansTowardTheMotionWithinItsClampAndDecays) {
  Steering s;
  // Hold right to full speed: the lean settles at the clockwise clamp.
  s.run_x({PlayerAction::MoveRight}, 60);
  EXPECT_FLOAT_EQ(s.lean(), -0.03f);
  // Left: the lean crosses over and settles at the anticlockwise clamp.
  s.run_x({PlayerAction::MoveLeft}, 90);
  EXPECT_FLOAT_EQ(s.lean(), 0.02f);
  // Only the z part of the quaternion is written.
  const auto& rotation = s.h.world().get<Transform>(s.ship).rotation;
  EXPECT_FLOAT_EQ(rotation.w, 1.0f);
  EXPECT_FLOAT_EQ(rotation.x, 0.0f);
  EXPECT_FLOAT_EQ(rotation.y, 0.0f);
}

TEST(PlayerTilt, StepRuleOneFrameAtATime) {
  struct Case {
    float z;
    glm::vec2 velocity;
    float expected;
  };
  // A quarter turn of angle is worth 0.005, and the decay applies after it is added. The last row
  // moves downward yet gives the -0.0025 x 0.9 of an upward diagonal, so the sign of the vertical
  // speed does not matter.
  const Case cases[] = {
      {0.0f, {300.0f, 0.0f}, -0.0045f},   // atan2(300, 0) = pi/2 -> -0.005, then x 0.9
      {0.0f, {-300.0f, 0.0f}, 0.0045f},
      {0.02f, {0.0f, 0.0f}, 0.018f},      // decays by 0.9
      {0.0011f, {0.0f, 0.0f}, 0.0f},      // 0.00099 is below 0.001: snaps to 0
      {-0.03f, {300.0f, 300.0f}, -0.02925f},  // atan2(300, 300) = pi/4: (-0.03 - 0.0025) x 0.9
      {-0.03f, {300.0f, 0.0f}, -0.03f},       // (-0.03 - 0.005) x 0.9 = -0.0315, clamped
      {0.0f, {100.0f, -100.0f}, -0.00225f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(zephyrion::player::tilt_step(c.z, c.velocity), c.expected, 1e-7f) << c.z;
  }
}
