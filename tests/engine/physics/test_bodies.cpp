// Bodies: mass and impulse in game units, speeds, pausing, locked rotation,
// kinematic and fixed bodies, continuous collision and refused input.
#include "engine/physics/physics_world.hpp"
#include "engine/physics/units.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace engine::physics {
namespace {

// Used as input that the world must refuse.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Leaves the type, angle, scale and density at their defaults. The tests below rely on such a body
// being dynamic with density 1.
BodyDesc dynamic_box(glm::vec2 position, glm::vec2 half_extents, glm::vec2 velocity = glm::vec2(0.0f)) {
  return BodyDesc{.position = position, .linear_velocity = velocity, .collider = ColliderDesc::box(half_extents)};
}

TEST(BodiesTest, IdsSharingTheirLowHalfAreDistinctBodies) {
  // The game's ids are entities: the same index with another generation.
  PhysicsWorld world;
  // The three ids are 7, 2^32 + 7 and 2^33 + 7. Cut to 32 bits they would all be 7, and the second
  // body would be refused as a duplicate.
  const BodyId ids[] = {7, (BodyId{1} << 32) | 7, (BodyId{2} << 32) | 7};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(world.add_body(ids[i], dynamic_box({10.0f * static_cast<float>(i), 0.0f}, {1.0f, 1.0f})));
  EXPECT_FALSE(world.add_body(ids[1], dynamic_box({0.0f, 0.0f}, {1.0f, 1.0f}))) << "taken";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(world.body_state(ids[i])->position.x, 10.0f * static_cast<float>(i));

  // Removing one body must leave those that share its low half in place, and a second removal of
  // the same id reports false.
  EXPECT_TRUE(world.remove_body(ids[0]));
  EXPECT_FALSE(world.contains(ids[0]));
  EXPECT_FALSE(world.remove_body(ids[0]));
  EXPECT_EQ(world.body_count(), 2u);
  EXPECT_EQ(world.body_state(ids[1])->position.x, 10.0f);
  EXPECT_EQ(world.body_state(ids[2])->position.x, 20.0f);

  // A removed id can be used again, and the new body starts from its own description, at -5 and
  // not at the old 0.
  EXPECT_TRUE(world.add_body(ids[0], dynamic_box({-5.0f, 0.0f}, {1.0f, 1.0f})));
  EXPECT_TRUE(world.remove_body(ids[2]));
  EXPECT_EQ(world.body_state(ids[0])->position.x, -5.0f);
  EXPECT_EQ(world.body_state(ids[1])->position.x, 10.0f);
  EXPECT_FALSE(world.body_state(ids[2]).has_value());
  EXPECT_EQ(world.body_count(), 2u);
}

// Mass is density times area in square metres, with 10 px to the metre and the scale applied to
// the shape first.
TEST(BodiesTest, MassIsThatOfTenPixelsPerMetre) {
  struct Case {
    const char* name;
    ColliderDesc collider;
    float density;
    glm::vec2 scale;
    float expected_kg;
  };
  const float pi = std::numbers::pi_v<float>;
  // Scaling 20 x 20 px by 2 and 0.5 gives 4 m x 1 m, so 4 kg. A mirrored scale counts by its size,
  // since a negative area would give a negative mass. The compound adds 1 and 2 square metres and
  // doubles the sum for its density; the turn of one box does not change its area.
  const Case cases[] = {
      // 20 x 40 px = 2 m x 4 m
      {"box", ColliderDesc::box({10.0f, 20.0f}), 1.0f, {1.0f, 1.0f}, 8.0f},
      {"denser box", ColliderDesc::box({10.0f, 20.0f}), 1.5f, {1.0f, 1.0f}, 12.0f},
      // a ship given half extents 3 x 6 at scale 3 covers 18 x 36 px
      {"scaled box", ColliderDesc::box({3.0f, 6.0f}), 1.0f, {3.0f, 3.0f}, 6.48f},
      {"non-uniform scale", ColliderDesc::box({10.0f, 10.0f}), 1.0f, {2.0f, 0.5f}, 4.0f},
      {"mirrored scale", ColliderDesc::box({10.0f, 10.0f}), 1.0f, {-1.0f, 1.0f}, 4.0f},
      {"ball r 10 px = 1 m", ColliderDesc::ball(10.0f), 1.0f, {1.0f, 1.0f}, pi},
      {"compound of two boxes, one turned",
       ColliderDesc::compound({ColliderShape::box({5.0f, 5.0f}, {-20.0f, 0.0f}),
                               ColliderShape::box({5.0f, 10.0f}, {20.0f, 0.0f}, 0.7f)}),
       2.0f, {1.0f, 1.0f}, 2.0f * (1.0f + 2.0f)},
  };
  for (const auto& c : cases) {
    // A sensor has to weigh the same as a solid collider of the same shape.
    for (bool sensor : {false, true}) {
      PhysicsWorld world;
      ColliderDesc collider = c.collider;
      collider.density = c.density;
      collider.sensor = sensor;
      ASSERT_TRUE(world.add_body(7, BodyDesc{.scale = c.scale, .collider = collider})) << c.name;
      EXPECT_NEAR(*world.mass(7), c.expected_kg, c.expected_kg * 1e-4f) << c.name << (sensor ? " (sensor)" : "");
    }
  }
}

TEST(BodiesTest, InertiaIsInGameUnits) {
  PhysicsWorld world;
  world.add_body(1, dynamic_box({0.0f, 0.0f}, {10.0f, 20.0f}));
  // m (w² + h²) / 12 with m = 8 kg, w = 20 px, h = 40 px
  EXPECT_NEAR(*world.inertia(1), 8.0f * (400.0f + 1600.0f) / 12.0f, 0.1f);
}

// An impulse is in kg·px/s and is held until the next step. On 8 kg, 80 adds 10 px/s to the
// initial 5 and gives 15, and -40 gives -5.
TEST(BodiesTest, ImpulseChangesVelocityByImpulseOverMass) {
  PhysicsWorld world;
  world.add_body(1, dynamic_box({0.0f, 0.0f}, {10.0f, 20.0f}, {5.0f, 0.0f}));  // 8 kg
  ASSERT_TRUE(world.apply_impulse(1, {80.0f, -40.0f}, 0.0f));
  EXPECT_EQ(world.body_state(1)->linear_velocity, glm::vec2(5.0f, 0.0f)) << "applied by the step, not before";
  world.step();
  EXPECT_NEAR(world.body_state(1)->linear_velocity.x, 15.0f, 1e-3f);
  EXPECT_NEAR(world.body_state(1)->linear_velocity.y, -5.0f, 1e-3f);
  world.step();
  EXPECT_NEAR(world.body_state(1)->linear_velocity.x, 15.0f, 1e-3f) << "an impulse acts once";

  // The charge ability: 12 000 kg·px/s on a 6.48 kg ship.
  ColliderDesc ship = ColliderDesc::box({3.0f, 6.0f});
  world.add_body(2, BodyDesc{.scale = {3.0f, 3.0f}, .locked_rotation = true, .collider = ship});
  world.apply_impulse(2, {0.0f, 12000.0f}, 0.0f);
  world.step();
  EXPECT_NEAR(world.body_state(2)->linear_velocity.y, 12000.0f / 6.48f, 0.5f);

  // Angular impulse: kg·px²/s over kg·px².
  world.add_body(3, dynamic_box({500.0f, 500.0f}, {10.0f, 20.0f}));
  const float inertia = *world.inertia(3);
  // Using the body's own inertia makes the expected result exactly 2 rad/s, whatever that inertia
  // is.
  world.apply_impulse(3, {0.0f, 0.0f}, 2.0f * inertia);
  world.step();
  EXPECT_NEAR(world.body_state(3)->angular_velocity, 2.0f, 1e-3f);
}

TEST(BodiesTest, FastBodiesKeepTheirSpeed) {
  for (float speed : {1600.0f, 10000.0f}) {
    PhysicsWorld world;
    world.add_body(1, dynamic_box({0.0f, 0.0f}, {3.0f, 3.0f}, {0.0f, speed}));
    for (int i = 1; i <= 10; ++i) {
      world.step();
      // At 1600 px/s the body must be at 80 px after step 3, within 0.16 px. Checking each step
      // shows a shortfall in the step where it begins.
      EXPECT_NEAR(world.body_state(1)->position.y, speed * static_cast<float>(i) / 60.0f, speed * 1e-4f)
          << speed << " px/s, step " << i;
    }
    EXPECT_FLOAT_EQ(world.body_state(1)->linear_velocity.y, speed);
  }
}

// The small box covers 166.7 px per step and the wall is 2 px thick. It would be at 166.7 after
// one step and at 333.3 after two, past the wall at 300, without overlapping it at the end of
// either step.
TEST(BodiesTest, NoTunnellingThroughAThinBox) {
  struct Case {
    const char* name;
    BodyType wall_type;
    bool ccd;
  };
  const Case cases[] = {
      {"fixed wall", BodyType::Fixed, false},
      {"dynamic wall, automatic continuous collision", BodyType::Dynamic, false},
      {"dynamic wall, ccd asked for", BodyType::Dynamic, true},
  };
  for (const auto& c : cases) {
    PhysicsWorld world;
    ColliderDesc wall = ColliderDesc::box({200.0f, 1.0f});  // 2 px thick
    wall.active_events = true;
    // Makes the dynamic wall weigh 8000 kg against 0.36 kg, so the hit hardly moves it.
    wall.density = 1000.0f;
    world.add_body(1, BodyDesc{.type = c.wall_type, .position = {0.0f, 300.0f}, .collider = wall});
    world.add_body(2, BodyDesc{.position = {0.0f, 0.0f}, .linear_velocity = {0.0f, 10000.0f}, .ccd = c.ccd,
                               .collider = ColliderDesc::box({3.0f, 3.0f})});
    bool touched = false;
    for (int i = 0; i < 10; ++i) {
      world.step();
      for (const auto& e : world.drain_events()) touched |= e.started() && e.involves(1, 2);
      // Compared with the wall's current position, because a dynamic wall gives way a little when
      // it is hit.
      EXPECT_LT(world.body_state(2)->position.y, world.body_state(1)->position.y) << c.name << ", step " << i;
    }
    EXPECT_TRUE(touched) << c.name;
  }
}

// The two bodies overlap from the start, so the first step that really runs has something to
// report. While the world is inactive, step must not move bodies, look for contacts or use up the
// waiting impulse.
TEST(BodiesTest, InactiveWorldStandsStill) {
  PhysicsWorld world;
  world.add_body(1, dynamic_box({0.0f, 0.0f}, {5.0f, 5.0f}, {100.0f, 0.0f}));
  ColliderDesc sensor = ColliderDesc::box({5.0f, 5.0f});
  sensor.sensor = true;
  sensor.active_events = true;
  world.add_body(2, BodyDesc{.type = BodyType::Fixed, .position = {3.0f, 0.0f}, .collider = sensor});
  world.set_active(false);
  world.apply_impulse(1, {0.0f, 30.0f}, 0.0f);
  for (int i = 0; i < 30; ++i) world.step();
  EXPECT_EQ(world.body_state(1)->position, glm::vec2(0.0f, 0.0f));
  EXPECT_EQ(world.body_state(1)->linear_velocity, glm::vec2(100.0f, 0.0f));
  EXPECT_TRUE(world.drain_events().empty()) << "no overlap is found while inactive";

  world.set_active(true);
  world.step();
  // One step's worth of movement, 1.67 px: the 30 inactive steps are not made up for.
  EXPECT_NEAR(world.body_state(1)->position.x, 100.0f / 60.0f, 1e-3f);
  EXPECT_GT(world.body_state(1)->linear_velocity.y, 0.0f) << "the held impulse acts on resuming";
  EXPECT_EQ(world.drain_events().size(), 1u);
}

// Compared with EXPECT_EQ and not with a tolerance, because a locked angle must come back exactly
// as the game set it, even after an off-centre hit.
TEST(BodiesTest, LockedRotationKeepsTheGamesAngle) {
  PhysicsWorld world;
  world.add_body(1, BodyDesc{.type = BodyType::Fixed, .position = {0.0f, 100.0f}, .collider = ColliderDesc::box({300.0f, 10.0f})});
  // The ship is tilted by the game and hits the wall off-centre.
  world.add_body(2, BodyDesc{.position = {40.0f, 0.0f}, .angle = 0.3f, .linear_velocity = {0.0f, 300.0f}, .angular_velocity = 5.0f,
                             .locked_rotation = true, .collider = ColliderDesc::box({30.0f, 10.0f})});
  // The 5 rad/s from the description is dropped at once, before any step.
  EXPECT_EQ(world.body_state(2)->angular_velocity, 0.0f);
  for (int i = 0; i < 40; ++i) {
    world.step();
    EXPECT_EQ(world.body_state(2)->angle, 0.3f);
    EXPECT_EQ(world.body_state(2)->angular_velocity, 0.0f);
  }
  world.set_transform(2, world.body_state(2)->position, -0.2f);  // the game tilts it the other way
  // While the rotation is locked, the linear part is taken and the 3 rad/s is ignored.
  world.set_velocity(2, {0.0f, 0.0f}, 3.0f);
  world.step();
  EXPECT_EQ(world.body_state(2)->angle, -0.2f);
  EXPECT_EQ(world.body_state(2)->angular_velocity, 0.0f);

  world.set_locked_rotation(2, false);
  // Has to be set again after unlocking, because the earlier 3 rad/s was not kept. One step then
  // turns the body by 3 / 60 = 0.05 rad, from -0.2 to -0.15.
  world.set_velocity(2, {0.0f, 0.0f}, 3.0f);
  world.step();
  EXPECT_NEAR(world.body_state(2)->angle, -0.2f + 3.0f / 60.0f, 1e-4f);
}

// Box2D works out a body's mass again when its fixed rotation is switched, so mass is read after
// each switch. The inertia has to be back as well once the lock is off.
TEST(BodiesTest, SensorKeepsItsMassWhenItsRotationIsLocked) {
  PhysicsWorld world;
  ColliderDesc shot = ColliderDesc::box({10.0f, 20.0f});
  shot.sensor = true;
  world.add_body(1, BodyDesc{.collider = shot});
  ASSERT_NEAR(*world.mass(1), 8.0f, 1e-4f);
  world.set_locked_rotation(1, true);
  EXPECT_NEAR(*world.mass(1), 8.0f, 1e-4f);
  world.set_locked_rotation(1, false);
  EXPECT_NEAR(*world.mass(1), 8.0f, 1e-4f);
  EXPECT_NEAR(*world.inertia(1), 8.0f * 2000.0f / 12.0f, 0.1f);
}

TEST(BodiesTest, KinematicMovesByVelocityAndIsNotPushed) {
  PhysicsWorld world;
  // Has no collider at all, and must still move and turn by its velocities.
  world.add_body(1, BodyDesc{.type = BodyType::Kinematic, .linear_velocity = {60.0f, 0.0f}, .angular_velocity = 1.2f});
  world.add_body(2, BodyDesc{.type = BodyType::Kinematic, .position = {0.0f, 100.0f}, .linear_velocity = {0.0f, -60.0f},
                             .collider = ColliderDesc::box({20.0f, 20.0f})});
  world.add_body(3, dynamic_box({0.0f, 50.0f}, {5.0f, 5.0f}));
  for (int i = 0; i < 60; ++i) world.step();
  EXPECT_NEAR(world.body_state(1)->position.x, 60.0f, 1e-2f);
  EXPECT_NEAR(world.body_state(1)->angle, 1.2f, 1e-4f);
  // Sixty steps are one second, so the body goes from 100 to 40. Its lower edge is then at 20,
  // which is why the pushed box must end up below that.
  EXPECT_NEAR(world.body_state(2)->position.y, 40.0f, 1e-2f) << "not slowed by the dynamic box it pushes";
  EXPECT_LT(world.body_state(3)->position.y, 20.0f) << "the dynamic box is pushed";
}

// Values set by the game replace the old ones completely. The next step moves the body by 120 / 60
// = 2 px, from -200 to -198, and nothing of the former 60 px/s is left in x.
TEST(BodiesTest, PushedTransformAndVelocityAreTheTruth) {
  PhysicsWorld world;
  world.add_body(1, dynamic_box({0.0f, 0.0f}, {5.0f, 5.0f}, {60.0f, 0.0f}));
  world.step();
  ASSERT_TRUE(world.set_transform(1, {500.0f, -200.0f}, 1.0f));
  ASSERT_TRUE(world.set_velocity(1, {0.0f, 120.0f}, 0.0f));
  world.step();
  EXPECT_NEAR(world.body_state(1)->position.x, 500.0f, 1e-3f);
  EXPECT_NEAR(world.body_state(1)->position.y, -198.0f, 1e-3f);
  EXPECT_NEAR(world.body_state(1)->angle, 1.0f, 1e-5f);
}

// Each refused call returns false and leaves the world as it was. An unknown id is answered the
// same way, not with a crash.
TEST(BodiesTest, RefusesBadInput) {
  PhysicsWorld world;
  ASSERT_TRUE(world.add_body(1, dynamic_box({0.0f, 0.0f}, {5.0f, 5.0f})));
  EXPECT_FALSE(world.add_body(1, dynamic_box({0.0f, 0.0f}, {5.0f, 5.0f}))) << "duplicate id";
  EXPECT_FALSE(world.add_body(2, dynamic_box({kNaN, 0.0f}, {5.0f, 5.0f})));
  EXPECT_FALSE(world.add_body(3, dynamic_box({0.0f, 0.0f}, {5.0f, 5.0f}, {kInf, 0.0f})));
  EXPECT_FALSE(world.add_body(4, dynamic_box({0.0f, 0.0f}, {-5.0f, 5.0f}))) << "negative half extent";
  EXPECT_FALSE(world.add_body(5, BodyDesc{.collider = ColliderDesc::ball(kNaN)}));
  ColliderDesc negative_density = ColliderDesc::box({5.0f, 5.0f});
  negative_density.density = -1.0f;
  EXPECT_FALSE(world.add_body(6, BodyDesc{.collider = negative_density}));
  EXPECT_EQ(world.body_count(), 1u);

  EXPECT_FALSE(world.set_transform(1, {0.0f, kInf}, 0.0f));
  EXPECT_FALSE(world.set_transform(1, {0.0f, 0.0f}, kNaN));
  EXPECT_FALSE(world.set_velocity(1, {kNaN, 0.0f}, 0.0f));
  EXPECT_FALSE(world.apply_impulse(1, {0.0f, 0.0f}, kInf));
  EXPECT_FALSE(world.set_scale(1, {kNaN, 1.0f}));
  EXPECT_FALSE(world.set_timestep(0.0f));
  EXPECT_FALSE(world.set_timestep(kNaN));
  EXPECT_FALSE(world.set_transform(99, {0.0f, 0.0f}, 0.0f)) << "unknown id";
  EXPECT_FALSE(world.remove_body(99));

  // A step is needed before the check, because an impulse shows only once it has been applied.
  world.step();
  const BodyState s = *world.body_state(1);
  EXPECT_EQ(s.position, glm::vec2(0.0f, 0.0f)) << "refused values never reached the body";
  EXPECT_EQ(s.linear_velocity, glm::vec2(0.0f, 0.0f));
  EXPECT_EQ(world.timestep(), kDefaultTimestep);
}

// A scale of zero is accepted, but a shape without area is left out of the simulation. The body
// keeps its collider description, so setting the scale to 1 brings the shape back: 10 x 10 px,
// which is 1 kg.
TEST(BodiesTest, ZeroScaleLeavesTheShapeOut) {
  PhysicsWorld world;
  ASSERT_TRUE(world.add_body(1, BodyDesc{.scale = {0.0f, 1.0f}, .collider = ColliderDesc::box({5.0f, 5.0f})}));
  world.add_body(2, BodyDesc{.type = BodyType::Fixed, .collider = ColliderDesc::box({50.0f, 50.0f})});
  world.step();  // no crash, nothing to collide with
  EXPECT_TRUE(world.drain_events().empty());
  ASSERT_TRUE(world.set_scale(1, {1.0f, 1.0f}));
  EXPECT_NEAR(*world.mass(1), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::physics
