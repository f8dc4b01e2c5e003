// PhysicsPlugin: runs PhysicsWorld for the entities of an ECS world.
//
//   app.add_plugins(engine::physics::PhysicsPlugin{});
//   commands.spawn(Transform{...}, RigidBody::dynamic(), Collider::cuboid(3, 6),
//                  Velocity{}, ActiveEvents{}, ...);
//   void hits(EventReader<EntityCollisionEvent> events) { ... }
//
// Building it inserts `PhysicsConfig` and `PhysicsContext`, registers
// `EntityCollisionEvent` and adds `physics_step_system` to the fixed-step
// schedule (FixedUpdate). Each run of that system:
//   1. removes the bodies of entities that are gone or lost their body
//      components (touching pairs get a Stopped event with `removed`);
//   2. adds bodies for new entities and pushes what the game wrote since the
//      last run: transform, scale, velocity, collider settings, locked
//      rotation; applies and clears `ExternalImpulse`; makes, re-targets or
//      removes joints;
//   3. when `physics_pipeline_active`, steps the world by the configured
//      time step (in its substeps);
//   4. writes positions, rotations (not of locked bodies) and velocities back
//      into `Transform` and `Velocity`, only where they changed;
//   5. sends the step's collision events as `EntityCollisionEvent`.
// Bad values (NaN positions and the like) are refused with a logged error and
// the body keeps its last good state.
#pragma once

#include "engine/app/app.hpp"
#include "engine/ecs/world.hpp"
#include "engine/physics/components.hpp"
#include "engine/physics/physics_world.hpp"

#include <memory>

namespace engine::physics {

namespace detail {
struct SyncState;
}

// The simulation of the ECS world. `world` may be read (masses, joint angles);
// bodies are managed by the plugin.
struct PhysicsContext {
  PhysicsContext();
  ~PhysicsContext();
  PhysicsContext(PhysicsContext&&) noexcept;
  PhysicsContext& operator=(PhysicsContext&&) noexcept;

  PhysicsWorld world;
  std::unique_ptr<detail::SyncState> sync;
};

void physics_step_system(ecs::World& world);

struct PhysicsPlugin {
  void build(app::App& app) const;
};

}  // namespace engine::physics
