// Components, events and the configuration resource of the physics plugin
// (plugin.hpp). They describe an entity's body for PhysicsWorld in game units
// (pixels, radians, seconds; 10 px per metre, see units.hpp).
//
// An entity has a body when it has `RigidBody` or `Collider`; a `Collider`
// without `RigidBody` is a free collider fixed in the world. Its pose is the
// entity's `engine::transform::Transform` (x, y and the turn about z); the
// transform's scale multiplies the collider (not joint anchors). The other
// components are optional and default as noted.
#pragma once

#include "engine/ecs/entity.hpp"
#include "engine/physics/body_desc.hpp"
#include "engine/physics/collision_event.hpp"
#include "engine/physics/collision_groups.hpp"
#include "engine/physics/combine_rule.hpp"
#include "engine/physics/units.hpp"

#include <glm/vec2.hpp>

#include <string>
#include <vector>

namespace engine::physics {

// The body's kind. Without it, an entity with a Collider is Fixed.
struct RigidBody {
  BodyType type = BodyType::Dynamic;

  static RigidBody dynamic() { return {BodyType::Dynamic}; }
  static RigidBody fixed() { return {BodyType::Fixed}; }
  static RigidBody kinematic() { return {BodyType::Kinematic}; }
  friend bool operator==(const RigidBody&, const RigidBody&) = default;
};

// The collider's shapes, in the entity's frame, before the transform's scale.
struct Collider {
  std::vector<ColliderShape> shapes;

  static Collider cuboid(float half_width, float half_height) {
    return Collider{{ColliderShape::box({half_width, half_height})}};
  }
  static Collider ball(float radius) { return Collider{{ColliderShape::ball(radius)}}; }
  // Boxes (or balls) each at its own offset and angle: one collider.
  static Collider compound(std::vector<ColliderShape> shapes) { return Collider{std::move(shapes)}; }
  friend bool operator==(const Collider&, const Collider&) = default;
};

// Marker: the collider reports overlaps and never pushes.
struct Sensor {};

// Density of the collider, kg/m² at 10 px per metre (default 1.0).
struct ColliderMassProperties {
  float density = 1.0f;
};

// Default: 0.5 with Average.
struct Friction {
  float coefficient = 0.5f;
  CombineRule combine_rule = CombineRule::Average;
};

// Default: 0.0 with Average.
struct Restitution {
  float coefficient = 0.0f;
  CombineRule combine_rule = CombineRule::Average;
};

// `CollisionGroups` (collision_groups.hpp) is a component too; default: all bits.

// Collision events are reported for pairs where at least one collider has this
// with `collision_events` set.
struct ActiveEvents {
  bool collision_events = true;
};

// Linear (px/s) and angular (rad/s) velocity. Written by the game and read back
// after every step.
struct Velocity {
  glm::vec2 linvel{0.0f};
  float angvel = 0.0f;
  friend bool operator==(const Velocity&, const Velocity&) = default;
};

// A one-shot impulse (kg·px/s and kg·px²/s): applied by the next physics step,
// then reset to zero.
struct ExternalImpulse {
  glm::vec2 impulse{0.0f};
  float torque_impulse = 0.0f;
};

// With `rotation_locked` the body never turns by physics; its transform's
// rotation is left to the game.
struct LockedAxes {
  bool rotation_locked = false;

  static LockedAxes rotation() { return {true}; }
};

// Always use continuous collision for this body (fast solid bodies and fast
// sensors get it automatically).
struct Ccd {
  bool enabled = true;
};

// A revolute joint from `parent` to this entity, with the angular position
// motor in `data.motor` (write it any frame to re-target). The component keeps
// naming the parent after the parent is gone; the joint itself is then gone.
struct ImpulseJoint {
  ecs::Entity parent;
  JointDesc data;
};

// A collision event naming entities (see collision_event.hpp).
struct EntityCollisionEvent {
  CollisionEvent::Kind kind = CollisionEvent::Kind::Started;
  ecs::Entity first;
  ecs::Entity second;
  bool sensor = false;
  bool removed = false;

  bool started() const { return kind == CollisionEvent::Kind::Started; }
  bool stopped() const { return kind == CollisionEvent::Kind::Stopped; }
  friend bool operator==(const EntityCollisionEvent&, const EntityCollisionEvent&) = default;
};

// The event's debug form for logs: "Started(3v0, 7v1, SENSOR)", with the flags
// SENSOR and REMOVED joined by " | ", or "none".
std::string to_string(const EntityCollisionEvent& event);

// Each physics run advances `dt` seconds in `substeps` equal steps.
struct TimestepMode {
  float dt = kDefaultTimestep;
  int substeps = 1;
};

// The physics configuration resource.
struct PhysicsConfig {
  glm::vec2 gravity{0.0f};              // px/s²
  bool physics_pipeline_active = true;  // off: nothing moves and no events arise
  bool query_pipeline_active = true;    // kept for the game's switches; no scene queries are offered
  TimestepMode timestep_mode;
};

}  // namespace engine::physics
