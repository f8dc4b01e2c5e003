// The ECS glue: bodies follow the entities' components, results come back into
// Transform and Velocity, and collision events name entities.
#include "engine/physics/plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/ecs/world.hpp"
#include "engine/transform/transform.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <vector>

namespace engine::physics {
namespace {

using ecs::Entity;
using engine::transform::Transform;

// Runs physics_step_system directly on a bare ECS world, without an app or a schedule. A test
// spawns components, steps, and reads the results back from the components, from the collision
// events, or from the PhysicsWorld inside PhysicsContext, where a body's id is its entity's
// to_bits(). Changes made to components between steps take effect in the next step, so a test has
// to step before it checks them.
struct PluginTest : ::testing::Test {
  ecs::World world;
  std::size_t cursor = 0;

  PluginTest() {
    // The step system works on these three resources, so they go in before the first step.
    // PhysicsPlugin provides the same three, as the last test checks.
    world.insert_resource(PhysicsConfig{});
    world.insert_resource(PhysicsContext{});
    world.insert_resource(ecs::Events<EntityCollisionEvent>{});
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) physics_step_system(world);
  }
  std::vector<EntityCollisionEvent> events() {
    std::vector<EntityCollisionEvent> out;
    // The cursor is kept in the fixture and moves forward with each read, so a call returns only
    // the events sent since the previous call.
    world.resource<ecs::Events<EntityCollisionEvent>>().read_from(cursor, [&](const EntityCollisionEvent& e) { out.push_back(e); });
    return out;
  }
  PhysicsWorld& physics() { return world.resource_mut<PhysicsContext>().world; }
};

TEST_F(PluginTest, BodiesMoveAndWriteBack) {
  const Entity ship = world.spawn(Transform::from_xyz(10.0f, 20.0f, 5.0f), RigidBody::dynamic(), Collider::cuboid(3.0f, 6.0f),
                                  Velocity{{60.0f, -120.0f}, 0.6f});
  // One step is 1/60 s: x moves 60 / 60 = 1 to 11, y moves -120 / 60 = -2 to 18, and the angle
  // grows by 0.6 / 60 = 0.01 rad.
  steps(1);
  const Transform& t = world.get<Transform>(ship);
  EXPECT_NEAR(t.translation.x, 11.0f, 1e-3f);
  EXPECT_NEAR(t.translation.y, 18.0f, 1e-3f);
  EXPECT_EQ(t.translation.z, 5.0f) << "z is the game's";
  // Twice atan2(z, w) recovers the angle only for a pure turn about z, which holds here because
  // the ship starts unrotated.
  EXPECT_NEAR(2.0f * std::atan2(t.rotation.z, t.rotation.w), 0.01f, 1e-5f);

  // The game's writes are the truth for the next step.
  world.get_mut<Transform>(ship).translation = {100.0f, 0.0f, 5.0f};
  world.get_mut<Velocity>(ship) = Velocity{{0.0f, 600.0f}, 0.0f};
  steps(1);
  EXPECT_NEAR(world.get<Transform>(ship).translation.x, 100.0f, 1e-3f);
  EXPECT_NEAR(world.get<Transform>(ship).translation.y, 10.0f, 1e-3f);
  EXPECT_EQ(world.get<Velocity>(ship).linvel, glm::vec2(0.0f, 600.0f));
}

TEST_F(PluginTest, ScaleOfTheTransformScalesTheCollider) {
  Transform t;
  t.scale = {3.0f, 3.0f, 1.0f};
  const Entity ship = world.spawn(t, RigidBody::dynamic(), Collider::cuboid(3.0f, 6.0f), ColliderMassProperties{1.5f});
  steps(1);
  // Half extents 3 x 6 scaled by 3 give a box of 18 x 36. Mass is density times area over 100, so
  // 1.5 * 648 / 100 = 9.72. At scale 1 the box is 6 x 12 and the mass 1.08.
  EXPECT_NEAR(*physics().mass(ship.to_bits()), 1.5f * 18.0f * 36.0f / 100.0f, 1e-3f);
  world.get_mut<Transform>(ship).scale = {1.0f, 1.0f, 1.0f};
  steps(1);
  EXPECT_NEAR(*physics().mass(ship.to_bits()), 1.5f * 6.0f * 12.0f / 100.0f, 1e-4f);
}

TEST_F(PluginTest, ColliderWrittenAfterAStepReachesTheNextOne) {
  const Entity ship = world.spawn(Transform{}, RigidBody::dynamic(), Collider::cuboid(3.0f, 3.0f));
  // Two steps let the body settle with its first collider, so the write below has to be noticed as
  // a change to an existing body.
  steps(2);
  const float small = *physics().mass(ship.to_bits());
  // Written in place straight after the step, as a system running next would.
  world.get_mut<Collider>(ship).shapes[0].half_extents = {6.0f, 6.0f};
  steps(1);
  // Doubling both half extents makes the area four times as large: the mass goes from 0.36 to
  // 1.44.
  EXPECT_NEAR(*physics().mass(ship.to_bits()), 4.0f * small, 1e-4f);
  steps(1);
  world.get_mut<Collider>(ship).shapes[0].half_extents = {3.0f, 3.0f};
  steps(1);
  EXPECT_NEAR(*physics().mass(ship.to_bits()), small, 1e-4f);
}

TEST_F(PluginTest, LockedRotationLeavesTheTiltAlone) {
  Transform t;
  t.rotation = glm::angleAxis(0.4f, glm::vec3(0.0f, 1.0f, 0.0f));  // the ship's tilt
  const Entity ship = world.spawn(t, RigidBody::dynamic(), Collider::cuboid(3.0f, 6.0f), LockedAxes::rotation(),
                                  Velocity{{50.0f, 0.0f}, 2.0f});
  // An unlocked body that does not turn keeps its quaternion as the game wrote it.
  Transform apart = t;
  // Placed far from the ship, because a contact between the two could turn this body and change
  // its quaternion.
  apart.translation = {500.0f, 500.0f, 0.0f};
  const Entity still = world.spawn(apart, RigidBody::dynamic(), Collider::cuboid(3.0f, 6.0f), Velocity{{50.0f, 0.0f}, 0.0f});
  steps(10);
  // The comparison is exact on purpose. The tilt is about y, so rebuilding the quaternion from a
  // 2D angle about z would lose it; the rotation has to be left unwritten.
  EXPECT_EQ(world.get<Transform>(ship).rotation, t.rotation);
  // The angular velocity of 2 asked for at spawn comes back as 0 because of the lock.
  EXPECT_EQ(world.get<Velocity>(ship).angvel, 0.0f);
  EXPECT_GT(world.get<Transform>(ship).translation.x, 5.0f);
  EXPECT_EQ(world.get<Transform>(still).rotation, t.rotation);
}

TEST_F(PluginTest, ExternalImpulseActsOnceAndIsCleared) {
  const Entity ship = world.spawn(Transform{}, RigidBody::dynamic(), Collider::cuboid(5.0f, 5.0f), Velocity{},
                                  ExternalImpulse{{0.0f, 50.0f}, 0.0f});  // 1 kg
  steps(1);
  EXPECT_NEAR(world.get<Velocity>(ship).linvel.y, 50.0f, 1e-3f);
  EXPECT_EQ(world.get<ExternalImpulse>(ship).impulse, glm::vec2(0.0f));
  steps(1);
  // Had the impulse stayed in the component, the second step would have added another 50 and the
  // speed would be 100.
  EXPECT_NEAR(world.get<Velocity>(ship).linvel.y, 50.0f, 1e-3f);
}

TEST_F(PluginTest, EventsNameEntitiesAndRemovalEndsThem) {
  // The gate: a free sensor collider without a rigid body and without events of its own.
  const Entity gate = world.spawn(Transform::from_xyz(0.0f, -100.0f, 0.0f), Collider::cuboid(100.0f, 25.0f), Sensor{});
  const Entity mob = world.spawn(Transform{}, RigidBody::dynamic(), Collider::cuboid(5.0f, 5.0f), Velocity{{0.0f, -600.0f}, 0.0f},
                                 ActiveEvents{}, CollisionGroups{0x41, 0xFFFFFFFD});
  std::vector<EntityCollisionEvent> seen;
  // The gate's top edge is at -75 and the mob's bottom edge at -5. At 10 units a step the 70 units
  // between them take about 7 steps, so 10 are enough, and the loop ends at the first event.
  for (int i = 0; i < 10 && seen.empty(); ++i) {
    steps(1);
    seen = events();
  }
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0].started() && seen[0].sensor && !seen[0].removed);
  // Either order of the pair is accepted.
  EXPECT_TRUE((seen[0].first == gate && seen[0].second == mob) || (seen[0].first == mob && seen[0].second == gate));

  // The mob is already gone from the ECS when the step notices it, yet the Stopped event still has
  // to name it and carry the removed flag.
  world.despawn(mob);
  steps(1);
  const auto gone = events();
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_TRUE(gone[0].stopped() && gone[0].sensor && gone[0].removed);
  // The body left is the gate's: a collider without a RigidBody gets a body too.
  EXPECT_EQ(physics().body_count(), 1u);
}

TEST_F(PluginTest, GroupsAndSettingsFollowTheirComponents) {
  world.spawn(Transform{}, RigidBody::fixed(), Collider::cuboid(500.0f, 15.0f), CollisionGroups{0x2, 0xFFFFFFFE}, ActiveEvents{});
  const Entity mob = world.spawn(Transform::from_xyz(0.0f, 40.0f, 0.0f), RigidBody::dynamic(), Collider::cuboid(5.0f, 5.0f),
                                 Velocity{{0.0f, -300.0f}, 0.0f}, CollisionGroups{0x41, 0xFFFFFFFD});
  // The mob moves 5 units a step, so 20 steps take it from 40 to about -60. The pair is filtered
  // because the barrier's only membership, 0x2, is missing from the mob's filter.
  steps(20);
  EXPECT_LT(world.get<Transform>(mob).translation.y, -20.0f) << "the mob passes the barrier";
  EXPECT_TRUE(events().empty());

  // Back above, now with default groups: the barrier stops it.
  world.get_mut<Transform>(mob).translation = {0.0f, 40.0f, 0.0f};
  world.get_mut<Velocity>(mob) = Velocity{{0.0f, -300.0f}, 0.0f};
  world.remove<CollisionGroups>(mob);
  steps(20);
  // The barrier's top is at 15 and the mob is 5 high from centre to edge, so a stopped mob stays
  // around 20 or above.
  EXPECT_GT(world.get<Transform>(mob).translation.y, 15.0f);
  EXPECT_EQ(events().size(), 1u);
}

TEST_F(PluginTest, JointMotorIsRetargetedThroughTheComponent) {
  const Entity mob = world.spawn(Transform{}, RigidBody::dynamic(), Collider::cuboid(15.0f, 25.0f), LockedAxes::rotation());
  const Entity segment = world.spawn(Transform::from_xyz(0.0f, -40.0f, 0.0f), RigidBody::dynamic(), Collider::cuboid(5.0f, 25.0f),
                                     ImpulseJoint{mob, JointDesc{{0.0f, -20.0f}, {0.0f, 20.0f}, {0.5f, 30.0f, 30.0f}}});
  steps(480);
  EXPECT_NEAR(*physics().joint_angle(segment.to_bits()), 0.5f, 0.01f);
  // Only the component is written; the step carries the new target to the existing joint.
  world.get_mut<ImpulseJoint>(segment).data.motor = {-0.5f, 30.0f, 30.0f};
  steps(480);
  EXPECT_NEAR(*physics().joint_angle(segment.to_bits()), -0.5f, 0.01f);

  world.despawn(mob);
  steps(5);
  EXPECT_EQ(world.get<ImpulseJoint>(segment).parent, mob) << "the component still names its parent";
  EXPECT_FALSE(physics().joint_attached(segment.to_bits()));
  // Writing the motor of a detached joint must do no harm; these last steps only have to run
  // through.
  world.get_mut<ImpulseJoint>(segment).data.motor = {1.0f, 30.0f, 30.0f};
  steps(5);
}

TEST_F(PluginTest, JointWaitsForAParentSpawnedLater) {
  const Entity segment = world.spawn(Transform{}, RigidBody::dynamic(), Collider::cuboid(5.0f, 5.0f));
  // The parent has an entity id to refer to but no components, so the first step finds no body for
  // it.
  const Entity mob = world.spawn_empty();
  world.insert(segment, ImpulseJoint{mob, JointDesc{}});
  steps(1);
  EXPECT_FALSE(physics().joint_attached(segment.to_bits()));
  world.insert(mob, RigidBody::dynamic());
  world.insert(mob, Transform{});
  world.insert(mob, Collider::cuboid(5.0f, 5.0f));
  // A single step is enough both to create the parent's body and to attach the waiting joint to
  // it.
  steps(1);
  EXPECT_TRUE(physics().joint_attached(segment.to_bits()));
}

TEST_F(PluginTest, PipelineOffStandsStill) {
  const Entity ship = world.spawn(Transform{}, RigidBody::dynamic(), Collider::cuboid(5.0f, 5.0f), Velocity{{100.0f, 0.0f}, 0.0f});
  world.resource_mut<PhysicsConfig>().physics_pipeline_active = false;
  steps(10);
  EXPECT_EQ(world.get<Transform>(ship).translation.x, 0.0f);
  world.resource_mut<PhysicsConfig>().physics_pipeline_active = true;
  steps(1);
  // The ship moves by one step only, so the ten steps spent switched off are not made up later.
  EXPECT_NEAR(world.get<Transform>(ship).translation.x, 100.0f / 60.0f, 1e-3f);
}

TEST_F(PluginTest, SubstepsSplitTheStepAndABadTimestepStopsIt) {
  const Entity ship = world.spawn(Transform{}, RigidBody::dynamic(), Collider::cuboid(5.0f, 5.0f), Velocity{{60.0f, 0.0f}, 0.0f});
  world.resource_mut<PhysicsConfig>().timestep_mode = TimestepMode{1.0f / 60.0f, 4};
  steps(1);
  // Four substeps of 1/240 s move the ship 0.25 each, so the whole step still covers 1 unit.
  EXPECT_NEAR(world.get<Transform>(ship).translation.x, 1.0f, 1e-3f);
  EXPECT_FLOAT_EQ(physics().timestep(), 1.0f / 240.0f);
  world.resource_mut<PhysicsConfig>().timestep_mode = TimestepMode{NAN, 1};
  steps(3);
  // With a NaN timestep the ship stays where it was.
  EXPECT_NEAR(world.get<Transform>(ship).translation.x, 1.0f, 1e-3f);
}

TEST_F(PluginTest, BadValuesAreRefusedAndTheBodyKeepsItsState) {
  const Entity ship = world.spawn(Transform{}, RigidBody::dynamic(), Collider::cuboid(5.0f, 5.0f), Velocity{{60.0f, 0.0f}, 0.0f});
  steps(1);
  world.get_mut<Velocity>(ship).linvel.x = NAN;
  steps(1);
  // The body kept its old velocity of 60 and went on from 1 to 2.
  EXPECT_NEAR(world.get<Transform>(ship).translation.x, 2.0f, 1e-3f);
  EXPECT_NEAR(world.get<Velocity>(ship).linvel.x, 60.0f, 1e-3f) << "the last good velocity is written back";
  const Entity bad = world.spawn(Transform::from_xyz(INFINITY, 0.0f, 0.0f), RigidBody::dynamic(), Collider::cuboid(5.0f, 5.0f));
  steps(3);
  EXPECT_FALSE(physics().contains(bad.to_bits()));
  world.get_mut<Transform>(bad).translation.x = 0.0f;  // mended: the body comes
  steps(1);
  EXPECT_TRUE(physics().contains(bad.to_bits()));
}

TEST(PhysicsPluginTest, EventDebugForm) {
  using Kind = CollisionEvent::Kind;
  const Entity a{3, 0};
  const Entity b{7, 1};
  // An entity prints as its two numbers joined by "v". The last two fields are the sensor and
  // removed flags, joined by " | ", or "none" when both are false; the pair keeps the order it was
  // given in.
  EXPECT_EQ(to_string(EntityCollisionEvent{Kind::Started, a, b, true, false}), "Started(3v0, 7v1, SENSOR)");
  EXPECT_EQ(to_string(EntityCollisionEvent{Kind::Stopped, a, b, true, true}), "Stopped(3v0, 7v1, SENSOR | REMOVED)");
  EXPECT_EQ(to_string(EntityCollisionEvent{Kind::Stopped, b, a, false, true}), "Stopped(7v1, 3v0, REMOVED)");
  EXPECT_EQ(to_string(EntityCollisionEvent{Kind::Started, a, b, false, false}), "Started(3v0, 7v1, none)");
}

TEST(PhysicsPluginTest, BuildsIntoTheFixedStep) {
  app::App app;
  app.add_plugins(PhysicsPlugin{});
  EXPECT_TRUE(app.world().has_resource<PhysicsConfig>());
  EXPECT_TRUE(app.world().has_resource<PhysicsContext>());
  EXPECT_TRUE(app.world().has_resource<ecs::Events<EntityCollisionEvent>>());
  const Entity ship = app.world().spawn(Transform{}, RigidBody::dynamic(), Collider::cuboid(5.0f, 5.0f), Velocity{{60.0f, 0.0f}, 0.0f});
  // Running the schedule by hand gives exactly one fixed step, independent of real time, so the
  // ship moves 60 / 60 = 1.
  app.schedule(ecs::Label::of(app::FixedUpdate)).run(app.world());
  EXPECT_NEAR(app.world().get<Transform>(ship).translation.x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace engine::physics
