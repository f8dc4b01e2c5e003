// PhysicsWorld: the 2-D rigid-body simulation of the game, independent of the
// entity-component-system.
//
// Bodies are keyed by an opaque 64-bit user id (the game uses entity ids).
// Use:
//   PhysicsWorld world;                       // zero gravity, 1/60 s per step
//   world.add_body(id, BodyDesc{...});
//   world.set_transform(id, pos, angle);      // the game's values are the truth:
//   world.set_velocity(id, v, w);             //   push them before the step
//   world.apply_impulse(id, j, 0.0f);         // one-shot, applied by the next step
//   world.step();                             // advances one fixed time step
//   auto s = world.body_state(id);            // read back after the step
//   for (auto& e : world.drain_events()) ...  // collision events since last drain
//
// Units are those of units.hpp (pixels, 10 px per metre). Every body is kept
// awake (no sleeping). A body with locked rotation never turns by physics: its
// spin is zeroed and its angle stays the one last pushed by the game.
//
// Joints: add_joint(child, parent, desc) makes a revolute joint with an angular
// position motor, keyed by the child (one joint per child). Jointed bodies do
// not collide with each other: the two colliders overlap around the hinge by
// design, and a contact there would fight the joint and send contact events
// every time the hinge moves. Removing either body destroys the joint; the
// joint's record stays (detached) while the child lives, so joint_parent() keeps
// naming the removed parent.
//
// When inactive (set_active(false)) step() does nothing: no motion, no events,
// impulses stay pending. Bodies are never disabled.
//
// Errors: bad input (unknown id, duplicate id, NaN or infinite values, invalid
// shapes, calls made from inside a step) is refused: the call logs an error
// and returns false, leaving the world unchanged. Shapes that scaling makes
// degenerate (a zero scale) are left out with a warning.
//
// Events: solid contacts are found by the solver at the start of a step (from
// the poses the previous step left and the game pushed), sensor overlaps at
// the end of the step. Sensors are kept out of the solver's contact graph and
// tested against all colliders in a grid after each step.
//
// Fast bodies: the solver keeps speeds up to kMaxSpeed (12 000 px/s). Solid
// dynamic bodies use continuous collision when asked (BodyDesc::ccd) or when
// they travel more than their own smallest half extent in a step, so they
// don't pass through thin colliders. Such fast sensors are swept over the step:
// a collider they crossed within one step gets a Started and a Stopped event
// together. A fast solid body crossing a still sensor within one step is not
// seen by it.
#pragma once

#include "engine/physics/body_desc.hpp"
#include "engine/physics/collision_event.hpp"

#include <glm/vec2.hpp>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::physics {

// Why add_body would refuse this description; empty when it is acceptable.
std::string body_desc_error(const BodyDesc& desc);

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(PhysicsWorld&&) noexcept;
  PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- configuration ---
  void set_gravity(glm::vec2 gravity);  // px/s²; zero by default
  glm::vec2 gravity() const;
  bool set_timestep(float seconds);  // > 0 and finite; kDefaultTimestep by default
  float timestep() const;
  void set_active(bool active);  // the physics pipeline switch
  bool active() const;

  // --- bodies ---
  bool add_body(BodyId id, const BodyDesc& desc);
  bool remove_body(BodyId id);  // touching pairs get a Stopped event with `removed`
  bool contains(BodyId id) const;
  std::size_t body_count() const;

  bool set_transform(BodyId id, glm::vec2 position, float angle);
  bool set_velocity(BodyId id, glm::vec2 linear, float angular);
  // Adds to the impulse applied at the next active step (kg·px/s, kg·px²/s).
  bool apply_impulse(BodyId id, glm::vec2 impulse, float torque_impulse);
  bool set_scale(BodyId id, glm::vec2 scale);
  // Replaces the collider (nullopt: none). Pairs it touched end with `removed`.
  bool set_collider(BodyId id, std::optional<ColliderDesc> collider);
  bool set_locked_rotation(BodyId id, bool locked);
  bool set_ccd(BodyId id, bool ccd);

  std::optional<BodyState> body_state(BodyId id) const;
  // A hint, no more: the body is about to be read or written. A walk over
  // many bodies asks a few ahead so their records are at hand when reached.
  void prefetch(BodyId id) const;
  std::optional<float> mass(BodyId id) const;     // kg
  std::optional<float> inertia(BodyId id) const;  // kg·px² about the centre of mass

  // --- joints ---
  bool add_joint(BodyId child, BodyId parent, const JointDesc& desc);
  bool remove_joint(BodyId child);
  bool set_motor(BodyId child, const AngularMotor& motor);
  std::optional<BodyId> joint_parent(BodyId child) const;
  bool joint_attached(BodyId child) const;        // false once either body is gone
  std::optional<float> joint_angle(BodyId child) const;  // child relative to parent, in (-pi, pi]

  // --- simulation ---
  void step();
  std::vector<CollisionEvent> drain_events();
  // The same into `out` (emptied first); the two buffers trade their storage,
  // so a caller draining every step allocates nothing once both have grown.
  void drain_events_into(std::vector<CollisionEvent>& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::physics
