// Collision-group filtering and coefficient combining, as tables, then checked
// once each in a running world.
#include "engine/physics/collision_groups.hpp"
#include "engine/physics/combine_rule.hpp"
#include "engine/physics/physics_world.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace engine::physics {
namespace {

// Each constant holds memberships, then a filter. A filter with a cleared bit ignores that group:
// 0xFFFFFFFD on the mob drops bit 1, the pass barrier's only membership.
constexpr CollisionGroups kDefault{};
constexpr CollisionGroups kMob{0x41, 0xFFFFFFFD};
constexpr CollisionGroups kPassBarrier{0x2, 0xFFFFFFFE};
// The three kinds of shot share bit 0 and add one of their own, 3, 4 or 5. Each filter clears bits
// 0 and 1 and its own bit, so shots of one kind ignore each other but still meet the other kinds.
constexpr CollisionGroups kAllyShot{0x9, 0xFFFFFFF4};
constexpr CollisionGroups kEnemyShot{0x11, 0xFFFFFFEC};
constexpr CollisionGroups kNeutralShot{0x21, 0xFFFFFFDC};

struct GroupCase {
  const char* name;
  CollisionGroups a;
  CollisionGroups b;
  bool interact;
};

TEST(CollisionGroupsTest, TruthTable) {
  // A pair interacts only if each side's memberships share a bit with the other's filter. Ally
  // against enemy shot: 0x9 & 0xFFFFFFEC = 0x8 and 0x11 & 0xFFFFFFF4 = 0x10, so they meet. In the
  // one-way row a's filter matches b, but 0x1 & 0x4 = 0 the other way, so they do not.
  const GroupCase cases[] = {
      {"mob / pass barrier", kMob, kPassBarrier, false},
      {"mob / plain wall", kMob, kDefault, true},
      {"mob / mob", kMob, kMob, true},
      {"player / pass barrier", kDefault, kPassBarrier, true},
      {"player / mob", kDefault, kMob, true},
      {"ally shot / ally shot", kAllyShot, kAllyShot, false},
      {"enemy shot / enemy shot", kEnemyShot, kEnemyShot, false},
      {"ally shot / enemy shot", kAllyShot, kEnemyShot, true},
      {"enemy shot / neutral shot", kEnemyShot, kNeutralShot, true},
      {"ally shot / neutral shot", kAllyShot, kNeutralShot, true},
      {"any shot / mob (bit 6)", kEnemyShot, kMob, true},
      {"any shot / pass barrier", kAllyShot, kPassBarrier, false},
      {"any shot / plain wall", kNeutralShot, kDefault, true},
      {"one-way: a sees b but b filters a out", {0x1, 0x2}, {0x2, 0x4}, false},
      {"empty memberships", {0x0, 0xFFFFFFFF}, kDefault, false},
      {"bit 31", {0x80000000u, 0x80000000u}, {0x80000000u, 0x80000000u}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(groups_interact(c.a, c.b), c.interact) << c.name;
    // The answer must not depend on which body is passed first.
    EXPECT_EQ(groups_interact(c.b, c.a), c.interact) << c.name << " (swapped)";
  }
}

TEST(CombineRuleTest, RankedRuleAndValue) {
  using R = CombineRule;
  struct Case {
    float a;
    R ra;
    float b;
    R rb;
    float expected;
  };
  // The rules rank Average, Min, Multiply, Max from low to high, and the higher of the two decides
  // for the pair. For 0.5 with Min and 0.4 with Multiply, Multiply wins and gives 0.2, where Min
  // would have given 0.4.
  const Case cases[] = {
      {1.0f, R::Average, 0.0f, R::Average, 0.5f},
      {1.0f, R::Max, 0.0f, R::Average, 1.0f},      // mob restitution against a barrier
      {0.0f, R::Average, 1.0f, R::Max, 1.0f},      // order of the pair does not matter
      {1.0f, R::Average, 0.2f, R::Min, 0.2f},      // Min outranks Average
      {0.5f, R::Min, 0.4f, R::Multiply, 0.2f},     // Multiply outranks Min
      {0.5f, R::Multiply, 0.4f, R::Max, 0.5f},     // Max outranks Multiply
      {0.3f, R::Min, 0.9f, R::Min, 0.3f},
      {0.3f, R::Multiply, 0.5f, R::Average, 0.15f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(combine_pair(c.a, c.ra, c.b, c.rb), c.expected)
        << c.a << "/" << static_cast<int>(c.ra) << " with " << c.b << "/" << static_cast<int>(c.rb);
  }
  EXPECT_EQ(effective_rule(R::Average, R::Max), R::Max);
  EXPECT_EQ(effective_rule(R::Multiply, R::Min), R::Multiply);
}

// A ball flies into a fixed wall; the speed it comes back with shows the
// restitution the contact used.
float bounce_speed(float ball_restitution, CombineRule ball_rule, float wall_restitution, CombineRule wall_rule) {
  PhysicsWorld world;
  ColliderDesc wall = ColliderDesc::box({10.0f, 200.0f});
  wall.restitution = wall_restitution;
  wall.restitution_combine = wall_rule;
  // No friction on either side, so the contact cannot turn part of the ball's speed into spin.
  wall.friction = 0.0f;
  world.add_body(1, BodyDesc{.type = BodyType::Fixed, .position = {100.0f, 0.0f}, .collider = wall});
  ColliderDesc ball = ColliderDesc::ball(5.0f);
  ball.restitution = ball_restitution;
  ball.restitution_combine = ball_rule;
  ball.friction = 0.0f;
  world.add_body(2, BodyDesc{.position = {0.0f, 0.0f}, .linear_velocity = {300.0f, 0.0f}, .collider = ball});
  // The ball's edge starts 85 units from the wall's face, about 17 steps of 1/60 s at speed 300,
  // so 60 steps leave time for the bounce.
  for (int i = 0; i < 60; ++i) world.step();
  // The ball flies back towards negative x, so the sign is flipped to return a positive speed.
  return -world.body_state(2)->linear_velocity.x;
}

TEST(CombineRuleTest, ContactsUseTheHigherRankedRule) {
  // The speed coming back is 300 times the combined restitution: Max of 1 and 0 gives 300, Average
  // gives 0.5 and so 150, and Min gives 0.
  EXPECT_NEAR(bounce_speed(1.0f, CombineRule::Max, 0.0f, CombineRule::Average), 300.0f, 3.0f);
  EXPECT_NEAR(bounce_speed(1.0f, CombineRule::Average, 0.0f, CombineRule::Average), 150.0f, 3.0f);
  EXPECT_NEAR(bounce_speed(1.0f, CombineRule::Average, 0.0f, CombineRule::Min), 0.0f, 1.0f);
  EXPECT_NEAR(bounce_speed(1.0f, CombineRule::Max, 1.0f, CombineRule::Average), 300.0f, 3.0f);
}

TEST(CollisionGroupsTest, MobPassesPassBarrierButPlayerIsStopped) {
  PhysicsWorld world;
  ColliderDesc barrier = ColliderDesc::box({500.0f, 15.0f});
  barrier.groups = kPassBarrier;
  barrier.active_events = true;
  world.add_body(1, BodyDesc{.type = BodyType::Fixed, .position = {0.0f, 0.0f}, .collider = barrier});

  ColliderDesc mob = ColliderDesc::box({10.0f, 10.0f});
  mob.groups = kMob;
  mob.active_events = true;
  // The mob and the player fall 200 units apart in x so that they never meet, while the barrier
  // reaches 500 to each side and lies under both.
  world.add_body(2, BodyDesc{.position = {-100.0f, 100.0f}, .linear_velocity = {0.0f, -300.0f}, .collider = mob});
  ColliderDesc player = ColliderDesc::box({10.0f, 10.0f});
  player.active_events = true;
  world.add_body(3, BodyDesc{.position = {100.0f, 100.0f}, .linear_velocity = {0.0f, -300.0f}, .collider = player});

  for (int i = 0; i < 60; ++i) world.step();
  EXPECT_LT(world.body_state(2)->position.y, -100.0f) << "the mob passes through";
  // The player should stop with its centre near 15 + 10 = 25.
  EXPECT_GT(world.body_state(3)->position.y, 20.0f) << "the player is stopped";
  // Events between the barrier and the player are expected here, so only the pair 1 and 2 is ruled
  // out.
  for (const auto& e : world.drain_events()) EXPECT_FALSE(e.involves(1, 2)) << "no event for a filtered pair";
}

}  // namespace
}  // namespace engine::physics
