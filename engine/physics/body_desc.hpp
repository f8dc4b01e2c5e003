// Descriptions of rigid bodies, colliders and joints for PhysicsWorld.
//
// All values are in game units (pixels, radians, seconds, kg; see units.hpp).
// A body has at most one collider; a collider is made of one or more shapes
// (boxes by half extents, each at an offset and angle in the body's frame, or
// balls), so that a compound collider counts as one collider for collision
// events. Every shape, offset and size is multiplied by the body's scale, joint
// anchors are not.
#pragma once

#include "engine/physics/collision_groups.hpp"
#include "engine/physics/combine_rule.hpp"

#include <glm/vec2.hpp>

#include <optional>
#include <vector>

namespace engine::physics {

enum class BodyType {
  Dynamic,    // moved by velocities, impulses, contacts and joints
  Fixed,      // never moves by itself (walls, free colliders)
  Kinematic,  // moved by its velocity alone; pushes dynamic bodies, is never pushed
};

struct ColliderShape {
  enum class Kind { Box, Ball };

  Kind kind = Kind::Box;
  glm::vec2 half_extents{0.0f};  // Box: half width and half height
  float radius = 0.0f;           // Ball
  glm::vec2 offset{0.0f};        // centre in the body's frame
  float angle = 0.0f;            // Box: turn in the body's frame, radians

  static ColliderShape box(glm::vec2 half_extents, glm::vec2 offset = glm::vec2(0.0f), float angle = 0.0f) {
    return ColliderShape{Kind::Box, half_extents, 0.0f, offset, angle};
  }
  static ColliderShape ball(float radius, glm::vec2 offset = glm::vec2(0.0f)) {
    return ColliderShape{Kind::Ball, glm::vec2(0.0f), radius, offset, 0.0f};
  }

  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

struct ColliderDesc {
  std::vector<ColliderShape> shapes;  // one or more; several make a compound collider
  bool sensor = false;                // reports overlaps, never pushes
  float density = 1.0f;               // kg/m² (at 10 px per metre)
  float friction = 0.5f;
  CombineRule friction_combine = CombineRule::Average;
  float restitution = 0.0f;
  CombineRule restitution_combine = CombineRule::Average;
  CollisionGroups groups;
  bool active_events = false;  // report collision events for this collider

  static ColliderDesc box(glm::vec2 half_extents) { return ColliderDesc{{ColliderShape::box(half_extents)}}; }
  static ColliderDesc ball(float radius) { return ColliderDesc{{ColliderShape::ball(radius)}}; }
  static ColliderDesc compound(std::vector<ColliderShape> shapes) { return ColliderDesc{std::move(shapes)}; }

  friend bool operator==(const ColliderDesc&, const ColliderDesc&) = default;
};

struct BodyDesc {
  BodyType type = BodyType::Dynamic;
  glm::vec2 position{0.0f};
  float angle = 0.0f;
  glm::vec2 scale{1.0f};  // applied to the collider
  glm::vec2 linear_velocity{0.0f};
  float angular_velocity = 0.0f;
  bool locked_rotation = false;  // the body never turns by physics
  bool ccd = false;              // always use continuous collision (also switched on automatically for fast solid bodies)
  std::optional<ColliderDesc> collider;
};

// The angular position motor of a revolute joint: drives the joint angle
// (child relative to parent, radians) to target. The gains act on the angular
// acceleration (independent of the bodies' inertia), solved implicitly, so any
// non-negative stiffness and damping is stable.
struct AngularMotor {
  float target = 0.0f;
  float stiffness = 0.0f;
  float damping = 0.0f;

  friend bool operator==(const AngularMotor&, const AngularMotor&) = default;
};

// A revolute joint: the parent's anchor and the child's anchor (each in its own
// body's frame, not scaled) are held together, the relative angle is free and
// driven by the motor.
struct JointDesc {
  glm::vec2 parent_anchor{0.0f};
  glm::vec2 child_anchor{0.0f};
  AngularMotor motor;

  friend bool operator==(const JointDesc&, const JointDesc&) = default;
};

// A body's pose and velocity as read back after a step.
struct BodyState {
  glm::vec2 position{0.0f};
  float angle = 0.0f;
  glm::vec2 linear_velocity{0.0f};
  float angular_velocity = 0.0f;

  friend bool operator==(const BodyState&, const BodyState&) = default;
};

}  // namespace engine::physics
