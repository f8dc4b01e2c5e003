// Revolute joints with an angular position motor.
#include "engine/physics/physics_world.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::physics {
namespace {

// A mob with a segment hanging below it, hinged at the mob's (0, -20) and the
// segment's (0, 20); the two boxes overlap around the hinge.
struct Hinged : ::testing::Test {
  PhysicsWorld world;
  static constexpr BodyId kMob = 10;
  static constexpr BodyId kSegment = 11;

  // Both bodies must exist before a test can add a joint. The anchors start on the same point: the
  // mob's at 0 - 20 = -20 and the segment's at -40 + 20 = -20, so the first step has no gap to
  // close. Both colliders ask for events, so a contact between them would show up in
  // drain_events().
  void SetUp() override {
    ColliderDesc mob = ColliderDesc::box({15.0f, 25.0f});
    mob.active_events = true;
    ASSERT_TRUE(world.add_body(kMob, BodyDesc{.position = {0.0f, 0.0f}, .locked_rotation = true, .collider = mob}));
    ColliderDesc segment = ColliderDesc::box({5.0f, 25.0f});
    segment.active_events = true;
    segment.density = 0.5f;
    ASSERT_TRUE(world.add_body(kSegment, BodyDesc{.position = {0.0f, -40.0f}, .collider = segment}));
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step();
  }
};

TEST_F(Hinged, MotorReachesItsTargetAndCanBeRetargeted) {
  // The child comes first and later names the joint in every call. JointDesc takes the parent's
  // anchor, the child's anchor, then the motor, whose first value is the target angle in radians.
  ASSERT_TRUE(world.add_joint(kSegment, kMob, JointDesc{{0.0f, -20.0f}, {0.0f, 20.0f}, {1.0f, 30.0f, 30.0f}}));
  EXPECT_TRUE(world.joint_attached(kSegment));
  // Gains 30/30 are overdamped with a slow time constant of about 1 s.
  steps(480);
  EXPECT_NEAR(*world.joint_angle(kSegment), 1.0f, 0.01f);
  // The hinge holds: the segment's anchor stays on the mob's.
  const BodyState mob = *world.body_state(kMob);
  const BodyState seg = *world.body_state(kSegment);
  // This turns the local anchor (0, 20) by the segment's angle. At 1 rad it gives about (-16.8,
  // 10.8), so the segment's centre should sit near (16.8, -30.8) from the mob. The mob's own
  // anchor needs no turning because its rotation is locked, but the mob can drift, so the checks
  // are relative to its position.
  const glm::vec2 seg_anchor = seg.position + glm::vec2(-std::sin(seg.angle) * 20.0f, std::cos(seg.angle) * 20.0f);
  EXPECT_NEAR(seg_anchor.x, mob.position.x, 0.5f);
  EXPECT_NEAR(seg_anchor.y, mob.position.y - 20.0f, 0.5f);

  ASSERT_TRUE(world.set_motor(kSegment, {-0.5f, 30.0f, 30.0f}));
  steps(480);
  EXPECT_NEAR(*world.joint_angle(kSegment), -0.5f, 0.01f);
  EXPECT_EQ(world.joint_parent(kSegment), kMob);
}

TEST_F(Hinged, StiffMotorIsStable) {
  ASSERT_TRUE(world.add_joint(kSegment, kMob, JointDesc{{0.0f, -20.0f}, {0.0f, 20.0f}, {0.8f, 1e7f, 1e3f}}));
  // Checking inside the loop stops at the first bad step, since a motor that blows up and then
  // settles would pass a check made only at the end.
  for (int i = 0; i < 300; ++i) {
    world.step();
    ASSERT_TRUE(std::isfinite(*world.joint_angle(kSegment)));
    ASSERT_LT(std::abs(world.body_state(kSegment)->angular_velocity), 100.0f) << "step " << i;
  }
  EXPECT_NEAR(*world.joint_angle(kSegment), 0.8f, 0.02f);
}

TEST_F(Hinged, JointedBodiesDoNotCollide) {
  // The target 0 is the starting pose, so the motor keeps the boxes overlapped for the whole run.
  ASSERT_TRUE(world.add_joint(kSegment, kMob, JointDesc{{0.0f, -20.0f}, {0.0f, 20.0f}, {0.0f, 10.0f, 10.0f}}));
  steps(60);
  EXPECT_TRUE(world.drain_events().empty()) << "the boxes overlap at the hinge but never touch";
}

TEST_F(Hinged, JointedSensorDoesNotReportItsParent) {
  ColliderDesc segment = ColliderDesc::box({5.0f, 25.0f});
  segment.sensor = true;
  segment.active_events = true;
  ASSERT_TRUE(world.set_collider(kSegment, segment));
  ASSERT_TRUE(world.add_joint(kSegment, kMob, JointDesc{{0.0f, -20.0f}, {0.0f, 20.0f}, {0.0f, 10.0f, 10.0f}}));
  steps(10);
  // This also empties the queue, so the event read further down can only come from the step after
  // the joint is removed.
  EXPECT_TRUE(world.drain_events().empty());
  ASSERT_TRUE(world.remove_joint(kSegment));
  steps(1);
  const auto events = world.drain_events();
  ASSERT_EQ(events.size(), 1u) << "once unjointed, the overlap counts";
  EXPECT_TRUE(events[0].started() && events[0].sensor);
}

TEST_F(Hinged, RemovingTheParentLeavesTheChildFree) {
  ASSERT_TRUE(world.add_joint(kSegment, kMob, JointDesc{{0.0f, -20.0f}, {0.0f, 20.0f}, {1.0f, 30.0f, 30.0f}}));
  steps(10);
  ASSERT_TRUE(world.remove_body(kMob));
  // Losing the parent detaches the joint but does not delete it: the parent id stays readable, the
  // angle has no value, and remove_joint() still succeeds below.
  EXPECT_FALSE(world.joint_attached(kSegment));
  EXPECT_EQ(world.joint_parent(kSegment), kMob) << "the joint keeps naming its parent";
  EXPECT_FALSE(world.joint_angle(kSegment).has_value());
  EXPECT_TRUE(world.set_motor(kSegment, {0.3f, 10.0f, 10.0f})) << "motor writes to a detached joint are harmless";
  world.set_velocity(kSegment, {0.0f, -50.0f}, 0.0f);
  steps(30);
  EXPECT_NEAR(world.body_state(kSegment)->linear_velocity.y, -50.0f, 1e-3f) << "nothing holds it any more";
  EXPECT_TRUE(world.remove_joint(kSegment));
  EXPECT_TRUE(world.remove_body(kSegment));
  steps(1);
}

TEST_F(Hinged, RemovingTheChildDropsItsJoint) {
  ASSERT_TRUE(world.add_joint(kSegment, kMob, JointDesc{{0.0f, -20.0f}, {0.0f, 20.0f}, {}}));
  ASSERT_TRUE(world.remove_body(kSegment));
  // The joint belongs to its child, so here it is gone entirely, unlike the detached joint left
  // when the parent is removed.
  EXPECT_FALSE(world.joint_parent(kSegment).has_value());
  steps(5);
  EXPECT_TRUE(world.remove_body(kMob));
}

TEST_F(Hinged, JointRefusals) {
  EXPECT_FALSE(world.add_joint(kSegment, kSegment, JointDesc{})) << "to itself";
  EXPECT_FALSE(world.add_joint(99, kMob, JointDesc{})) << "unknown child";
  EXPECT_FALSE(world.add_joint(kSegment, kMob, JointDesc{{NAN, 0.0f}, {}, {}}));
  // This also shows that the three refused calls above left no joint behind.
  EXPECT_FALSE(world.set_motor(kSegment, {})) << "no joint yet";
  ASSERT_TRUE(world.add_joint(kSegment, kMob, JointDesc{}));
  EXPECT_FALSE(world.add_joint(kSegment, kMob, JointDesc{})) << "one joint per child";
  EXPECT_FALSE(world.set_motor(kSegment, {INFINITY, 1.0f, 1.0f}));
  // A parent that is already gone: the joint is kept detached.
  ASSERT_TRUE(world.add_body(12, BodyDesc{.collider = ColliderDesc::box({1.0f, 1.0f})}));
  // An unknown parent is accepted although an unknown child is refused.
  EXPECT_TRUE(world.add_joint(12, 404, JointDesc{}));
  EXPECT_FALSE(world.joint_attached(12));
  EXPECT_EQ(world.joint_parent(12), 404u);
}

// A chain mob -> a -> b: removing the middle body detaches both joints it
// takes part in.
TEST(JointChainTest, RemovingAMiddleBody) {
  PhysicsWorld world;
  for (BodyId id : {1u, 2u, 3u})
    world.add_body(id, BodyDesc{.position = {0.0f, -30.0f * static_cast<float>(id)}, .collider = ColliderDesc::box({5.0f, 10.0f})});
  // The bodies sit at y = -30, -60 and -90, so the anchors 15 below and 15 above meet at -45 and
  // -75.
  world.add_joint(2, 1, JointDesc{{0.0f, -15.0f}, {0.0f, 15.0f}, {0.5f, 50.0f, 50.0f}});
  world.add_joint(3, 2, JointDesc{{0.0f, -15.0f}, {0.0f, 15.0f}, {0.5f, 50.0f, 50.0f}});
  for (int i = 0; i < 20; ++i) world.step();
  world.remove_body(2);
  // Body 2 was the parent of joint 3, which stays detached, and the child of joint 2, which
  // disappears with it.
  EXPECT_FALSE(world.joint_attached(3));
  EXPECT_EQ(world.joint_parent(3), 2u);
  EXPECT_FALSE(world.joint_parent(2).has_value());
  for (int i = 0; i < 20; ++i) world.step();
  world.remove_body(1);
  world.remove_body(3);
  EXPECT_EQ(world.body_count(), 0u);
}

}  // namespace
}  // namespace engine::physics
