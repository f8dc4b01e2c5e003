// Movement behaviours: the per-frame velocity steps, the direction swap on
// contacts, the missiles' aim and the pull of pickups toward players.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/spawnable/movement.hpp"
#include "src/spawnable/plugin.hpp"
#include "tests/src/spawnable/mob_fixture.hpp"

namespace zephyrion::spawnable {
namespace {

namespace sp = zephyrion_interface::spawnable;
namespace coll = zephyrion_interface::collision;
using engine::physics::Velocity;

// Sets just the linear fields and leaves the rest at their defaults. Each vector is per axis, so
// one component can serve a vertical and a horizontal behaviour with different numbers.
sp::SpawnableComponent mover(glm::vec2 speed, glm::vec2 acceleration, glm::vec2 deceleration) {
  sp::SpawnableComponent c;
  c.speed = speed;
  c.acceleration = acceleration;
  c.deceleration = deceleration;
  return c;
}

glm::quat turned(float radians) { return glm::angleAxis(radians, glm::vec3(0.0f, 0.0f, 1.0f)); }

struct StepCase {
  std::string name;
  sp::SpawnableBehavior behavior;
  sp::SpawnableComponent component;
  glm::vec2 position;
  glm::quat rotation;
  std::vector<Velocity> velocities;  // start, then after each frame
};

class MovementSteps : public ::testing::TestWithParam<StepCase> {};

// One velocity is carried through the whole run and never reset from the table, so a wrong step
// also shows in later frames. Expected steps are full per-call amounts: kDrone goes from -96 to
// -98 with a y acceleration of 2, so the 0.1 passed in does not scale them.
TEST_P(MovementSteps, VelocityOverFrames) {
  const StepCase& c = GetParam();
  Velocity v = c.velocities.front();
  // Starts at 1 because entry 0 is the starting velocity; a case with n entries makes n - 1 calls.
  for (std::size_t frame = 1; frame < c.velocities.size(); ++frame) {
    apply_movement_behavior(c.behavior, c.component, c.position, c.rotation, 0.1f, v);
    EXPECT_NEAR(v.linvel.x, c.velocities[frame].linvel.x, 1e-4f) << "frame " << frame;
    EXPECT_NEAR(v.linvel.y, c.velocities[frame].linvel.y, 1e-4f) << "frame " << frame;
    EXPECT_NEAR(v.angvel, c.velocities[frame].angvel, 1e-4f) << "frame " << frame;
  }
}

// MoveDown uses the y values: -98 is short of 100, so it gains 2 and reaches -100; there it counts
// as at the limit and loses 1, giving -99, then -101, then -100. BrakeHorizontal takes the x
// deceleration of 2 per call: 4, 2, 0, but 5, 3, 1, -1, 1, since steps of 2 from an odd start jump
// over zero.
const sp::SpawnableComponent kDrone = mover({0, 100}, {0, 2}, {2, 1});
// Zero steps isolate the rules that do not come from stepping: braking snaps 0.1 to 0 yet holds
// 0.5, so the stop threshold includes 0.1 and lies below 0.5.
const sp::SpawnableComponent kStill = mover({0, 0}, {0, 0}, {0, 0});
// The w part comes first, so this is the identity rotation.
const glm::quat kUpright{1.0f, 0.0f, 0.0f, 0.0f};

sp::SpawnableComponent turner(float angular_acceleration, float angular_speed) {
  sp::SpawnableComponent c;
  c.angular_acceleration = angular_acceleration;
  c.angular_speed = angular_speed;
  return c;
}

// The limit is tested before a step and not after it, so velocities may overshoot. MoveRight with
// a limit of 10 goes 10 - 1 = 9, 9 + 3 = 12, 12 - 1 = 11. Turning with a limit of 1.0 goes 0.4,
// 0.8, 1.2 and then holds at 1.2: past the limit it gets neither a further push nor braking. The
// case names become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MovementSteps,
    ::testing::Values(
        // A drone sinks by its y acceleration until past its speed, then hovers around it.
        StepCase{"DroneSinksAndSettles", sp::behavior::MoveDown{}, kDrone, {0, 0}, kUpright,
                 {{{0, -96}, 0}, {{0, -98}, 0}, {{0, -100}, 0}, {{0, -99}, 0}, {{0, -101}, 0}, {{0, -100}, 0}}},
        // Braking from 4 reaches 0 when within the stop threshold; from 5 it swings for ever.
        StepCase{"BrakeFromFourStops", sp::behavior::BrakeHorizontal{}, kDrone, {0, 0}, kUpright,
                 {{{4, 0}, 0}, {{2, 0}, 0}, {{0, 0}, 0}, {{0, 0}, 0}}},
        StepCase{"BrakeFromFiveSwings", sp::behavior::BrakeHorizontal{}, kDrone, {0, 0}, kUpright,
                 {{{5, 0}, 0}, {{3, 0}, 0}, {{1, 0}, 0}, {{-1, 0}, 0}, {{1, 0}, 0}}},
        StepCase{"BrakeAtTheThresholdStops", sp::behavior::BrakeHorizontal{}, kStill, {0, 0}, kUpright,
                 {{{0.1f, 0}, 0}, {{0, 0}, 0}}},
        StepCase{"BrakeWithoutDecelerationHolds", sp::behavior::BrakeHorizontal{}, kStill, {0, 0}, kUpright,
                 {{{0.5f, 0}, 0}, {{0.5f, 0}, 0}}},
        // At exactly the limit the right and left steps slow down.
        StepCase{"MoveRightAtItsLimitSlows", sp::behavior::MoveRight{}, mover({10, 0}, {3, 0}, {1, 0}), {0, 0},
                 kUpright, {{{10, 0}, 0}, {{9, 0}, 0}, {{12, 0}, 0}, {{11, 0}, 0}}},
        StepCase{"MoveLeftAtItsLimitSlows", sp::behavior::MoveLeft{}, mover({10, 0}, {3, 0}, {1, 0}), {0, 0},
                 kUpright, {{{-10, 0}, 0}, {{-9, 0}, 0}, {{-12, 0}, 0}}},
        StepCase{"ZeroStepsKeepTheVelocity", sp::behavior::MoveDown{}, kStill, {0, 0}, kUpright,
                 {{{3, -7}, 0.5f}, {{3, -7}, 0.5f}}},
        // Unturned, forward is straight down; the x acceleration drives the y axis too.
        StepCase{"ForwardUnturnedGoesDown", sp::behavior::MoveForward{}, mover({50, 50}, {5, 1}, {2, 2}), {0, 0},
                 kUpright, {{{0, 0}, 0}, {{0, -5}, 0}, {{0, -10}, 0}}},
        // Turned a quarter left, forward points along +x.
        StepCase{"ForwardTurnedGoesRight", sp::behavior::MoveForward{}, mover({50, 50}, {5, 1}, {2, 2}), {0, 0},
                 turned(1.5707964f), {{{0, 0}, 0}, {{5, 0}, 0}, {{10, 0}, 0}}},
        StepCase{"ToPositionDrivesTowardIt", sp::behavior::MoveToPosition{{100, 0}},
                 mover({50, 50}, {4, 6}, {1, 1}), {0, 0}, kUpright, {{{0, 0}, 0}, {{4, 0}, 0}, {{8, 0}, 0}}},
        StepCase{"ToPositionBrakesBeyondTheLimit", sp::behavior::MoveToPosition{{0, 100}},
                 mover({50, 50}, {4, 6}, {1, 1}), {0, 0}, kUpright, {{{0, 60}, 0}, {{0, 59}, 0}}},
        // A target straight below a missile facing down: still turns the positive way, up to the limit.
        StepCase{"TurnTowardATargetBelow", sp::behavior::RotateToTarget{glm::vec2(0, -100)}, turner(0.4f, 1.0f),
                 {0, 0}, kUpright, {{{0, 0}, 0}, {{0, 0}, 0.4f}, {{0, 0}, 0.8f}, {{0, 0}, 1.2f}, {{0, 0}, 1.2f}}},
        StepCase{"TurnTowardATargetToTheLeft", sp::behavior::RotateToTarget{glm::vec2(-100, 0)},
                 turner(0.4f, 1.0f), {0, 0}, kUpright, {{{0, 0}, 0}, {{0, 0}, -0.4f}, {{0, 0}, -0.8f}}},
        StepCase{"NoTargetNoTurn", sp::behavior::RotateToTarget{}, turner(0.4f, 1.0f), {0, 0}, kUpright,
                 {{{0, 0}, 0.3f}, {{0, 0}, 0.3f}}}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return info.param.name; });

// The sign must survive: -2.0 comes back as -2.0 and not as the equivalent turn of about 4.28. The
// all-zero quaternion describes no rotation and must still give a plain 0 rather than NaN.
TEST(RotationAngle, IsTheTurnAboutZ) {
  EXPECT_NEAR(rotation_angle(turned(0.7f)), 0.7f, 1e-5f);
  EXPECT_NEAR(rotation_angle(turned(-2.0f)), -2.0f, 1e-5f);
  EXPECT_EQ(rotation_angle(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), 0.0f);
  EXPECT_EQ(rotation_angle(glm::quat(0.0f, 0.0f, 0.0f, 0.0f)), 0.0f) << "degenerate";
}

TEST(AttractionPull, OnlyWithinReachAndFiniteOnThePlayer) {
  // (30, 40) is 50 away, so the direction is (0.6, 0.8) and a pull of 10 gives (6, 8). The reach
  // is inclusive: 50.0 pulls at full strength, 49.9 gives nothing.
  const glm::vec2 at_reach = attraction_pull({0, 0}, {30, 40}, 50.0f, 10.0f);
  EXPECT_NEAR(at_reach.x, 6.0f, 1e-5f) << "exactly at the reach";
  EXPECT_NEAR(at_reach.y, 8.0f, 1e-5f);
  EXPECT_EQ(attraction_pull({0, 0}, {30, 40}, 49.9f, 10.0f), glm::vec2(0.0f));
  // The points coincide, so there is no direction to normalise; dividing by the zero length would
  // give NaN.
  const glm::vec2 on_top = attraction_pull({5, 5}, {5, 5}, 50.0f, 10.0f);
  EXPECT_TRUE(std::isfinite(on_top.x) && std::isfinite(on_top.y));
  EXPECT_EQ(on_top, glm::vec2(0.0f));
}

// ------------------------------------------------------------ through the app

class MovementSystems : public testing::MobFixture {};

// Steps of 1 against a speed of 10 mean that one frame from rest changes a driven axis by exactly
// 1, far from the limit. The tests look behaviours up by index, so the order given here matters.
engine::ecs::Entity spawn_mover(engine::ecs::World& world, std::vector<sp::SpawnableBehavior> behaviors,
                                sp::SpawnableType type, glm::vec2 position, Velocity velocity = {}) {
  sp::SpawnableComponent c = mover({10, 10}, {1, 1}, {1, 1});
  c.spawnable_type = type;
  c.behaviors = std::move(behaviors);
  c.angular_acceleration = 0.5f;
  c.angular_speed = 5.0f;
  return world.spawn(std::move(c), velocity, engine::transform::Transform::from_xyz(position.x, position.y, 0.0f));
}

TEST_F(MovementSystems, AContactTurnsAStraferAroundFromTheNextFrame) {
  const auto strafer = spawn_mover(world(), {sp::behavior::MoveDown{}, sp::behavior::ChangeHorizontalDirectionOnImpact{},
                                             sp::behavior::MoveRight{}},
                                   sp::MobType{sp::EnemyMobType::CrustlingRight}, {0, 0});
  // Queued before the frame that must handle it. In that frame MoveRight takes x from 0 to 1 and
  // its entry becomes MoveLeft; in the next, MoveLeft takes 1 off again, which gives 0.
  send_collision(coll::MobToBarrierContact{strafer});
  frame();
  EXPECT_FLOAT_EQ(world().get<Velocity>(strafer).linvel.x, 1.0f) << "MoveRight still ran in the contact's frame";
  const auto& list = world().get<sp::SpawnableComponent>(strafer).behaviors;
  ASSERT_EQ(list.size(), 3u);
  EXPECT_TRUE(std::holds_alternative<sp::behavior::MoveDown>(list[0])) << "other entries stay in place";
  EXPECT_TRUE(std::holds_alternative<sp::behavior::MoveLeft>(list[2]));
  frame();
  EXPECT_FLOAT_EQ(world().get<Velocity>(strafer).linvel.x, 0.0f) << "now moving left";
}

// Each contact flips the entry once: a goes left, right, left and ends as it began, while b goes
// left, right. A swap made once per mob and frame would leave a moving right.
TEST_F(MovementSystems, ContactsSwapOnceEachAndOnlyTheirOwnMob) {
  const auto a = spawn_mover(world(), {sp::behavior::ChangeHorizontalDirectionOnImpact{}, sp::behavior::MoveLeft{}},
                             sp::MobType{sp::EnemyMobType::StraferLeft}, {0, 0});
  const auto b = spawn_mover(world(), {sp::behavior::ChangeHorizontalDirectionOnImpact{}, sp::behavior::MoveLeft{}},
                             sp::MobType{sp::EnemyMobType::StraferLeft}, {50, 0});
  // Two contacts for a (they cancel out), one for b; projectile hits turn nobody.
  send_collision(coll::PlayerToMobContact{engine::ecs::Entity{}, a, 0, 0});
  send_collision(coll::MobToMobContact{a, 0});
  send_collision(coll::MobToMobSegmentContact{b, engine::ecs::Entity{}, 0, 0});
  frame();
  EXPECT_TRUE(std::holds_alternative<sp::behavior::MoveLeft>(world().get<sp::SpawnableComponent>(a).behaviors[1]));
  EXPECT_TRUE(std::holds_alternative<sp::behavior::MoveRight>(world().get<sp::SpawnableComponent>(b).behaviors[1]));
}

TEST_F(MovementSystems, MissilesAimAtTheNearestPlayerOthersLoseTheirTargets) {
  const auto missile = spawn_mover(world(), {sp::behavior::RotateToTarget{}}, sp::MobType{sp::EnemyMobType::Missile},
                                   {0, 0});
  // Starts with a target, so that the clearing can be seen.
  const auto drone = spawn_mover(world(), {sp::behavior::RotateToTarget{glm::vec2(1, 1)}},
                                 sp::MobType{sp::EnemyMobType::Drone}, {0, 0});
  spawn_player({0, -100});  // first in query order
  spawn_player({0, 100});   // as near: the first keeps it
  spawn_player({300, 0});
  frame();
  const auto& aimed = std::get<sp::behavior::RotateToTarget>(world().get<sp::SpawnableComponent>(missile).behaviors[0]);
  ASSERT_TRUE(aimed.target.has_value());
  EXPECT_EQ(*aimed.target, glm::vec2(0, -100));
  // Aiming has to run before the turn step: with the target still empty, angvel would stay at 0 in
  // this frame, as in NoTargetNoTurn.
  EXPECT_GT(world().get<Velocity>(missile).angvel, 0.0f) << "the turn step ran on the new target";
  const auto& cleared = std::get<sp::behavior::RotateToTarget>(world().get<sp::SpawnableComponent>(drone).behaviors[0]);
  EXPECT_FALSE(cleared.target.has_value());
}

// The closest player is picked first, and then that player's reach alone decides. The pickup at 30
// is inside the first player's 50 and moves toward it at 2. The one at 90 is 90 from the first
// player and 110 from the second; the first is chosen but reaches just 50, so nothing pulls,
// although the second's 1000 would cover it.
TEST_F(MovementSystems, PickupsFollowOnlyTheClosestPlayersReach) {
  spawn_player({0, 0}, /*reach=*/50.0f, /*pull=*/2.0f);
  spawn_player({200, 0}, /*reach=*/1000.0f, /*pull=*/3.0f);
  const auto near = spawn_pickup({30, 0});
  const auto between = spawn_pickup({90, 0});   // closer to the first, outside its reach
  const auto on_top = spawn_pickup({0, 0});
  frame();
  EXPECT_EQ(world().get<Velocity>(near).linvel, glm::vec2(-2.0f, 0.0f));
  EXPECT_EQ(world().get<Velocity>(between).linvel, glm::vec2(0.0f)) << "the farther player's reach does not count";
  EXPECT_EQ(world().get<Velocity>(on_top).linvel, glm::vec2(0.0f));
}

}  // namespace
}  // namespace zephyrion::spawnable
