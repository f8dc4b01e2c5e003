// Collision events: one Started and one Stopped per collider pair, the sensor
// and removed flags, and which colliders report at all.
#include "engine/physics/physics_world.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <vector>

namespace engine::physics {
namespace {

using Kind = CollisionEvent::Kind;

// Takes the collider by value and returns the changed copy, so the caller's collider stays as it
// was.
ColliderDesc with_events(ColliderDesc c, bool events = true) {
  c.active_events = events;
  return c;
}

// Drains after every step, so the list is in the order in which the steps produced the events. The
// world keeps its state, and a test can call this again to continue.
std::vector<CollisionEvent> run(PhysicsWorld& world, int steps) {
  std::vector<CollisionEvent> all;
  for (int i = 0; i < steps; ++i) {
    world.step();
    for (const auto& e : world.drain_events()) all.push_back(e);
  }
  return all;
}

// Events are counted per pair of colliders and not per pair of shapes, so three boxes touching the
// wall still make one Started.
TEST(CollisionEventsTest, CompoundColliderGivesOneStartAndOneStop) {
  PhysicsWorld world;
  // Three boxes side by side; all three touch the wall at once.
  const ColliderDesc comb = with_events(ColliderDesc::compound({
      ColliderShape::box({5.0f, 5.0f}, {-20.0f, 0.0f}),
      ColliderShape::box({5.0f, 5.0f}, {0.0f, 0.0f}),
      ColliderShape::box({5.0f, 5.0f}, {20.0f, 0.0f}, 0.1f),
  }));
  world.add_body(1, BodyDesc{.type = BodyType::Fixed, .position = {0.0f, 50.0f}, .collider = ColliderDesc::box({100.0f, 5.0f})});
  world.add_body(2, BodyDesc{.position = {0.0f, 0.0f}, .linear_velocity = {0.0f, 120.0f}, .collider = comb});

  // The comb's front starts 40 px from the wall's face and closes in at 2 px per step. It arrives
  // after about 20 of the 60 steps and must give no further event while it stays there.
  const auto hit = run(world, 60);
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_EQ(hit[0].kind, Kind::Started);
  EXPECT_TRUE(hit[0].involves(1, 2));
  EXPECT_FALSE(hit[0].sensor);
  EXPECT_FALSE(hit[0].removed);

  // Sent back the way it came. Stopped comes once, when the last of the three boxes has left, and
  // without the removed flag because both bodies still exist.
  world.set_velocity(2, {0.0f, -120.0f}, 0.0f);
  const auto leave = run(world, 30);
  ASSERT_EQ(leave.size(), 1u);
  EXPECT_EQ(leave[0].kind, Kind::Stopped);
  EXPECT_TRUE(leave[0].involves(1, 2));
  EXPECT_FALSE(leave[0].removed);
}

TEST(CollisionEventsTest, SensorOverlapCarriesTheSensorFlag) {
  PhysicsWorld world;
  ColliderDesc gate = ColliderDesc::box({100.0f, 25.0f});
  gate.sensor = true;  // the gate has no events of its own; the mover has
  world.add_body(1, BodyDesc{.type = BodyType::Fixed, .position = {0.0f, -100.0f}, .collider = gate});
  world.add_body(2, BodyDesc{.position = {0.0f, 0.0f}, .linear_velocity = {0.0f, -600.0f},
                             .collider = with_events(ColliderDesc::box({5.0f, 5.0f}))});

  // The gate reaches from -75 down to -125, and the mover falls 10 px per step. It has passed
  // through after about 13 steps and ends at -300, so one run holds both the start and the stop.
  const auto events = run(world, 30);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kind, Kind::Started);
  EXPECT_EQ(events[1].kind, Kind::Stopped);
  for (const auto& e : events) {
    EXPECT_TRUE(e.involves(1, 2));
    EXPECT_TRUE(e.sensor);
    EXPECT_FALSE(e.removed);
  }
  EXPECT_LT(world.body_state(2)->position.y, -200.0f) << "a sensor never pushes";
  EXPECT_FLOAT_EQ(world.body_state(2)->linear_velocity.y, -600.0f);
}

TEST(CollisionEventsTest, DrainingIntoABufferReplacesWhatItHeld) {
  PhysicsWorld world;
  world.add_body(1, BodyDesc{.collider = with_events(ColliderDesc::box({5.0f, 5.0f}))});
  world.add_body(2, BodyDesc{.position = {4.0f, 0.0f}, .collider = with_events(ColliderDesc::box({5.0f, 5.0f}))});
  world.step();
  // Starts with an unrelated event in the buffer. It must be gone after the call, and a call with
  // nothing pending must still empty the buffer.
  std::vector<CollisionEvent> out{CollisionEvent{Kind::Stopped, 7, 8, true, true}};
  world.drain_events_into(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].started() && out[0].involves(1, 2));
  world.drain_events_into(out);
  EXPECT_TRUE(out.empty()) << "drained once";
  EXPECT_TRUE(world.drain_events().empty());
}

// One side with events on is enough, and two sides still give one event rather than two. With
// neither on there is none, for sensors as well.
TEST(CollisionEventsTest, ReportedOnlyWhenOneSideHasEventsOn) {
  struct Case {
    bool a_events;
    bool b_events;
    bool sensor;
    std::size_t expected;
  };
  const Case cases[] = {
      {false, false, false, 0}, {true, false, false, 1}, {false, true, false, 1}, {true, true, false, 1},
      {false, false, true, 0},  {false, true, true, 1},
  };
  for (const auto& c : cases) {
    PhysicsWorld world;
    ColliderDesc a = with_events(ColliderDesc::box({10.0f, 10.0f}), c.a_events);
    a.sensor = c.sensor;
    world.add_body(1, BodyDesc{.type = BodyType::Fixed, .collider = a});
    world.add_body(2, BodyDesc{.position = {5.0f, 5.0f}, .collider = with_events(ColliderDesc::box({10.0f, 10.0f}), c.b_events)});
    world.step();
    EXPECT_EQ(world.drain_events().size(), c.expected) << c.a_events << c.b_events << c.sensor;
  }
}

TEST(CollisionEventsTest, RemovingATouchingBodySendsStoppedWithRemovedFlag) {
  PhysicsWorld world;
  ColliderDesc gate = ColliderDesc::box({100.0f, 25.0f});
  gate.sensor = true;
  world.add_body(1, BodyDesc{.type = BodyType::Fixed, .collider = gate});
  world.add_body(2, BodyDesc{.collider = with_events(ColliderDesc::compound(
                                 {ColliderShape::box({5.0f, 5.0f}, {-5.0f, 0.0f}), ColliderShape::box({5.0f, 5.0f}, {5.0f, 0.0f})}))});
  // Far away from the others; it shows later that removing a body without contacts reports
  // nothing.
  world.add_body(3, BodyDesc{.position = {500.0f, 0.0f}, .collider = with_events(ColliderDesc::box({5.0f, 5.0f}))});
  world.step();
  ASSERT_EQ(world.drain_events().size(), 1u);

  ASSERT_TRUE(world.remove_body(2));
  // Drained without a step in between: remove_body itself puts the event in the queue.
  const auto removed = world.drain_events();
  ASSERT_EQ(removed.size(), 1u) << "one event for the pair, not one per box";
  EXPECT_EQ(removed[0].kind, Kind::Stopped);
  EXPECT_TRUE(removed[0].involves(1, 2));
  EXPECT_TRUE(removed[0].sensor);
  EXPECT_TRUE(removed[0].removed);

  ASSERT_TRUE(world.remove_body(3));  // touched nothing
  EXPECT_TRUE(world.drain_events().empty());
  // The next step must not report the end of the same pair a second time.
  world.step();
  EXPECT_TRUE(world.drain_events().empty());
}

TEST(CollisionEventsTest, RemovingTheColliderEndsItsPairsAsRemoved) {
  PhysicsWorld world;
  world.add_body(1, BodyDesc{.type = BodyType::Fixed, .collider = with_events(ColliderDesc::box({10.0f, 10.0f}))});
  world.add_body(2, BodyDesc{.position = {5.0f, 0.0f}, .collider = ColliderDesc::box({10.0f, 10.0f})});
  world.step();
  ASSERT_EQ(world.drain_events().size(), 1u);
  // Passing nullopt takes the collider away and keeps the body. Its pairs end at once and with the
  // removed flag, just as if the body had gone.
  ASSERT_TRUE(world.set_collider(2, std::nullopt));
  const auto events = world.drain_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].stopped() && events[0].removed);
}

// A new scale or collider rebuilds the shape, but an overlap that goes on through the change must
// not look like a new one. The events drained before it are the only Started for the pair.
TEST(CollisionEventsTest, RebuildingAColliderDoesNotRestartItsContacts) {
  PhysicsWorld world;
  ColliderDesc gate = with_events(ColliderDesc::box({50.0f, 50.0f}));
  gate.sensor = true;
  world.add_body(1, BodyDesc{.type = BodyType::Fixed, .collider = gate});
  world.add_body(2, BodyDesc{.position = {60.0f, 0.0f}, .collider = ColliderDesc::box({20.0f, 20.0f})});
  world.step();
  ASSERT_EQ(world.drain_events().size(), 1u);

  // Still overlapping after growing: no Stopped/Started pair.
  ASSERT_TRUE(world.set_scale(2, {1.5f, 1.5f}));
  ColliderDesc changed = ColliderDesc::box({20.0f, 20.0f});
  changed.restitution = 0.5f;
  ASSERT_TRUE(world.set_collider(2, changed));
  world.step();
  EXPECT_TRUE(world.drain_events().empty());

  // Shrunk out of the gate: the pair ends, not as removed.
  ASSERT_TRUE(world.set_scale(2, {0.2f, 0.2f}));
  world.step();
  const auto events = world.drain_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].stopped());
  EXPECT_FALSE(events[0].removed);
  EXPECT_TRUE(events[0].sensor);
}

// A small sensor with events on, so a pair is reported even if the other side has events off.
ColliderDesc shot(CollisionGroups groups) {
  ColliderDesc c = with_events(ColliderDesc::box({3.0f, 3.0f}));
  c.sensor = true;
  c.groups = groups;
  return c;
}

// The shot goes from 20 to 186.7 in one step and overlaps the wall at 99 to 101 neither before nor
// after it. The meeting can only be found along the path, and start and stop must both come from
// that step, in this order.
TEST(SensorEventsTest, FastSensorSeesAThinColliderItCrossesInOneStep) {
  PhysicsWorld world;
  world.add_body(1, BodyDesc{.type = BodyType::Fixed, .position = {0.0f, 100.0f}, .collider = ColliderDesc::box({50.0f, 1.0f})});
  // 10 000 px/s: about 167 px per step, far more than the wall and the shot together.
  world.add_body(2, BodyDesc{.position = {0.0f, 20.0f}, .linear_velocity = {0.0f, 10000.0f}, .collider = shot({0x11, 0xFFFFFFEC})});
  world.step();
  const auto events = world.drain_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(events[0].started() && events[0].involves(1, 2) && events[0].sensor);
  EXPECT_TRUE(events[1].stopped() && events[1].involves(1, 2) && !events[1].removed);
  EXPECT_GT(world.body_state(2)->position.y, 150.0f) << "a sensor is not stopped";
  world.step();
  EXPECT_TRUE(world.drain_events().empty());

  // A shot flying past the wall's end, as fast, sees nothing.
  world.add_body(3, BodyDesc{.position = {60.0f, 20.0f}, .linear_velocity = {0.0f, 10000.0f}, .collider = shot({0x11, 0xFFFFFFEC})});
  world.step();
  EXPECT_TRUE(world.drain_events().empty());
}

// The results fit a rule in which each side's first number must share a bit with the other's
// second number. For the barrier, 0x11 & 0xFFFFFFFE is not zero but 0x2 & 0xFFFFFFEC is, so one
// direction alone is not enough. Two enemies fail because 0x11 & 0xFFFFFFEC is zero.
TEST(SensorEventsTest, ProjectilesOfDifferentFactionsMeet) {
  struct Case {
    const char* name;
    CollisionGroups a;
    CollisionGroups b;
    bool meet;
  };
  const Case cases[] = {
      {"ally and enemy", {0x9, 0xFFFFFFF4}, {0x11, 0xFFFFFFEC}, true},
      {"two enemies", {0x11, 0xFFFFFFEC}, {0x11, 0xFFFFFFEC}, false},
      {"enemy and mob", {0x11, 0xFFFFFFEC}, {0x41, 0xFFFFFFFD}, true},
      {"enemy and pass barrier", {0x11, 0xFFFFFFEC}, {0x2, 0xFFFFFFFE}, false},
  };
  for (const auto& c : cases) {
    PhysicsWorld world;
    // Head-on at 1 600 px/s each: they cross within a step or two.
    world.add_body(1, BodyDesc{.position = {0.0f, 0.0f}, .linear_velocity = {0.0f, 1600.0f}, .collider = shot(c.a)});
    world.add_body(2, BodyDesc{.position = {0.0f, 200.0f}, .linear_velocity = {0.0f, -1600.0f}, .collider = shot(c.b)});
    // The two approach each other by 53.3 px per step, so ten steps cover the 200 px between them
    // and the parting afterwards.
    const auto events = run(world, 10);
    if (!c.meet) {
      EXPECT_TRUE(events.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(events.size(), 2u) << c.name;
    EXPECT_TRUE(events[0].started() && events[0].sensor) << c.name;
    EXPECT_TRUE(events[1].stopped() && events[1].sensor) << c.name;
  }
}

// The positions are up to 2e8 px apart, a spread that a search dividing up space has to cope with.
// It must still find the one real overlap, between bodies 3 and 4 near the origin.
TEST(SensorEventsTest, FarFlungBodiesDoNotBreakTheSearch) {
  PhysicsWorld world;
  world.add_body(1, BodyDesc{.position = {-1e8f, 3e7f}, .collider = shot({0x9, 0xFFFFFFF4})});
  world.add_body(2, BodyDesc{.position = {1e8f, -1e8f}, .collider = shot({0x9, 0xFFFFFFF4})});
  world.add_body(3, BodyDesc{.position = {0.0f, 0.0f}, .collider = shot({0x9, 0xFFFFFFF4})});
  world.add_body(4, BodyDesc{.position = {2.0f, 2.0f}, .collider = with_events(ColliderDesc::box({3.0f, 3.0f}))});
  world.step();
  const auto events = world.drain_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].involves(3, 4));
}

// The fixed and kinematic bodies overlap with events on, yet pairs among them give nothing. Box2D
// makes contacts only where at least one body is dynamic, and the sensor search must follow the
// same rule.
TEST(SensorEventsTest, PairsWithoutADynamicBodyAreNotReported) {
  PhysicsWorld world;
  ColliderDesc gate = with_events(ColliderDesc::box({100.0f, 25.0f}));
  gate.sensor = true;
  world.add_body(1, BodyDesc{.type = BodyType::Fixed, .collider = gate});
  world.add_body(2, BodyDesc{.type = BodyType::Fixed, .collider = with_events(ColliderDesc::box({5.0f, 5.0f}))});
  world.add_body(3, BodyDesc{.type = BodyType::Kinematic, .collider = with_events(ColliderDesc::box({5.0f, 5.0f}))});
  world.step();
  EXPECT_TRUE(world.drain_events().empty());
  world.add_body(4, BodyDesc{.collider = with_events(ColliderDesc::box({5.0f, 5.0f}))});
  world.step();
  const auto events = world.drain_events();
  // Body 4 lands on the gate, the fixed box and the kinematic box, and each of these pairs starts
  // once.
  ASSERT_EQ(events.size(), 3u) << "the dynamic body meets all three";
  for (const auto& e : events) EXPECT_TRUE(e.first == 4 || e.second == 4);
}

TEST(SensorEventsTest, BoxesMeetWithinTheirRims) {
  // Each box carries a rim of b2_polygonRadius (1 px here): two boxes meet
  // when their edges or corners come within 2 px of each other.
  struct Case {
    const char* name;
    float angle;     // both boxes turned by this
    float centre_x;  // the second box's centre; the first sits at the origin
    bool meet;
  };
  // About 7.07 px, so two turned boxes touch corner to corner when their centres are 14.14 px
  // apart.
  const float corner = 5.0f * std::numbers::sqrt2_v<float>;  // a turned box's reach along x
  // With half extents of 5, centres 11 px apart leave a gap of 1 and meet, while 13 leaves 3 and
  // does not. The last case separates a true distance from a test along the face normals alone:
  // 1.8 px would pass the limit of 2, but the corners are 2.5 px apart.
  const Case cases[] = {
      {"overlapping", 0.0f, 9.5f, true},
      {"edges 1 px apart", 0.0f, 11.0f, true},
      {"edges 3 px apart", 0.0f, 13.0f, false},
      {"corners 1 px apart", std::numbers::pi_v<float> / 4.0f, 2.0f * corner + 1.0f, true},
      // The faces are only 1.8 px apart along their normals; the corners are 2.5 px apart.
      {"corners 2.5 px apart", std::numbers::pi_v<float> / 4.0f, 2.0f * corner + 2.5f, false},
  };
  for (const auto& c : cases) {
    PhysicsWorld world;
    ColliderDesc box = shot({0x9, 0xFFFFFFF4});
    // Replaces the 3 px box that shot gives, so that the distances in the table hold; the groups
    // and flags stay.
    box.shapes = {ColliderShape::box({5.0f, 5.0f})};
    ColliderDesc other = shot({0x11, 0xFFFFFFEC});
    // Both bodies use the same shape, so only the position and the groups differ.
    other.shapes = box.shapes;
    world.add_body(1, BodyDesc{.angle = c.angle, .collider = box});
    world.add_body(2, BodyDesc{.position = {c.centre_x, 0.0f}, .angle = c.angle, .collider = other});
    world.step();
    const auto events = world.drain_events();
    EXPECT_EQ(events.size(), c.meet ? 1u : 0u) << c.name;
  }
}

TEST(SensorEventsTest, SensorsOfManyDifferentGroupsAllMeet) {
  // Every sensor has groups of its own (more kinds than the search keeps
  // apart), all of them interacting with the box they sit on.
  PhysicsWorld world;
  world.add_body(100, BodyDesc{.collider = with_events(ColliderDesc::box({60.0f, 60.0f}))});
  for (std::uint32_t i = 0; i < 12; ++i) {
    // Uses bits 2 to 13, one per sensor, and the filter below leaves out just the sensor's own
    // bit.
    const std::uint32_t bit = 1u << (i + 2);
    // The ids run from 1 to 12 and stay clear of 100. The centres run from -55 to 55 in steps of
    // 10, which leaves 4 px between neighbours, more than the 2 px of both rims, so the sensors do
    // not meet each other although their groups would let them.
    world.add_body(i + 1, BodyDesc{.position = {-55.0f + 10.0f * static_cast<float>(i), 0.0f},
                                   .collider = shot({bit | 0x1, 0xFFFFFFFFu & ~bit})});
  }
  world.step();
  const auto events = world.drain_events();
  // One Started per sensor, and each must name the box: a sensor whose groups were lost in the
  // search would be missing here.
  ASSERT_EQ(events.size(), 12u);
  for (const auto& e : events) EXPECT_TRUE(e.started() && (e.first == 100 || e.second == 100));
}

}  // namespace
}  // namespace engine::physics
