// PhysicsWorld: configuration and the order of a step. The mechanisms live in
// bodies.cpp, contacts.cpp, sensors.cpp and joints.cpp (see world_state.hpp).
#include "engine/physics/physics_world.hpp"

#include "engine/physics/world_state.hpp"

#include <utility>

namespace engine::physics {
namespace detail {

WorldState::WorldState() {
  world.SetContactListener(&callbacks);
  world.SetContactFilter(&callbacks);
  world.SetDestructionListener(&callbacks);
  world.SetAllowSleeping(false);
  world.SetContinuousPhysics(true);
  world.SetSubStepping(false);
}

// Solid contacts are found by the solver at the start of its step (from the
// poses the previous step left and the game pushed), sensor overlaps after it.
void WorldState::step() {
  if (!active) return;
  prepare_bodies();
  apply_motors();
  world.Step(dt, kVelocityIterations, kPositionIterations);
  settle_suspended(std::nullopt, false);
  read_back_bodies();
  update_sensors();
}

}  // namespace detail

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

void PhysicsWorld::set_gravity(glm::vec2 gravity) {
  if (!detail::finite(gravity)) {
    spdlog::error("physics: set_gravity refused: gravity is not finite");
    return;
  }
  impl_->gravity = gravity;
  impl_->world.SetGravity(detail::to_solver(gravity));
}
glm::vec2 PhysicsWorld::gravity() const { return impl_->gravity; }

bool PhysicsWorld::set_timestep(float seconds) {
  if (!detail::finite(seconds) || seconds <= 0.0f) {
    spdlog::error("physics: set_timestep refused: {} is not a positive finite time", seconds);
    return false;
  }
  impl_->dt = seconds;
  return true;
}
float PhysicsWorld::timestep() const { return impl_->dt; }
void PhysicsWorld::set_active(bool active) { impl_->active = active; }
bool PhysicsWorld::active() const { return impl_->active; }

void PhysicsWorld::step() { impl_->step(); }

std::vector<CollisionEvent> PhysicsWorld::drain_events() { return std::exchange(impl_->events, {}); }

void PhysicsWorld::drain_events_into(std::vector<CollisionEvent>& out) {
  out.clear();
  out.swap(impl_->events);
}

}  // namespace engine::physics
