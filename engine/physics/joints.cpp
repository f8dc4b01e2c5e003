// Joints: revolute joints keyed by the child body, each with an angular
// position motor applied before every solver step. Jointed bodies do not
// collide with each other. A joint whose body is destroyed keeps its record,
// detached, while the child lives.
#include "engine/physics/world_state.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine::physics {
namespace detail {

// A detached record has no solver joint to destroy but is still erased and counts as success.
// Box2D does not report joints destroyed by this direct call to its destruction listener, so the
// record must be erased here.
bool WorldState::destroy_joint(BodyId child) {
  auto it = joints.find(child);
  if (it == joints.end()) return false;
  if (it->second.joint) world.DestroyJoint(it->second.joint);
  joints.erase(it);
  return true;
}

// Box2D calls this when destroying a body takes the joint with it. Clearing the pointer keeps
// apply_motors and joint_angle from using a freed joint, while the record goes on naming the
// parent.
void WorldState::joint_goodbye(b2Joint* joint) {
  auto it = joints.find(static_cast<BodyId>(joint->GetUserData().pointer));
  if (it != joints.end() && it->second.joint == joint) it->second.joint = nullptr;
}

void Callbacks::SayGoodbye(b2Joint* joint) { impl_.joint_goodbye(joint); }

// Gives each attached joint one angular impulse per step, worked out from the velocities at hand,
// so a body in several joints carries the effect of those handled earlier.
void WorldState::apply_motors() {
  for (auto& [child, j] : joints) {
    if (!j.joint) continue;
    const AngularMotor& m = j.desc.motor;
    // With both gains zero, w_next would equal w and the impulse would be zero.
    if (m.stiffness <= 0.0f && m.damping <= 0.0f) continue;
    b2Body* ba = j.joint->GetBodyA();
    b2Body* bb = j.joint->GetBodyB();
    auto inv_mass = [](const b2Body* b) { return b->GetType() == b2_dynamicBody && b->GetMass() > 0.0f ? 1.0f / b->GetMass() : 0.0f; };
    auto inv_inertia = [](const b2Body* b) {
      // A body that cannot turn counts as infinitely heavy, which is an inverse of zero.
      if (b->GetType() != b2_dynamicBody || b->IsFixedRotation()) return 0.0f;
      const b2Vec2 lc = b->GetLocalCenter();
      // Box2D gives the inertia about the body's origin; the parallel axis theorem moves it to the
      // centre of mass.
      const float i = b->GetInertia() - b->GetMass() * b2Dot(lc, lc);
      return i > 0.0f ? 1.0f / i : 0.0f;
    };
    const float ma = inv_mass(ba), mb = inv_mass(bb);
    const float ia = inv_inertia(ba), ib = inv_inertia(bb);
    if (ia + ib <= 0.0f) continue;
    // Effective inverse inertia of the relative rotation while the hinge point
    // constraint holds: K_aa - K_pa^T K_pp^-1 K_pa (a Schur complement).
    const b2Vec2 ra = j.joint->GetAnchorA() - ba->GetWorldCenter();
    const b2Vec2 rb = j.joint->GetAnchorB() - bb->GetWorldCenter();
    // Each anchor's velocity per unit of its body's spin: the arm turned by 90 degrees.
    const b2Vec2 pa(-ra.y, ra.x), pb(-rb.y, rb.x);
    b2Mat22 kpp;
    kpp.ex.x = ma + mb + ia * pa.x * pa.x + ib * pb.x * pb.x;
    kpp.ex.y = ia * pa.x * pa.y + ib * pb.x * pb.y;
    kpp.ey.x = kpp.ex.y;
    kpp.ey.y = ma + mb + ia * pa.y * pa.y + ib * pb.y * pb.y;
    const b2Vec2 kpa = ia * pa + ib * pb;
    float k_eff = ia + ib;
    const float det = kpp.ex.x * kpp.ey.y - kpp.ex.y * kpp.ey.x;
    // Example: a fixed parent and a child with mass 2, inertia 1 and arm (1, 0) give 1 - 1 / 1.5 =
    // 1/3, the inverse of the inertia about the hinge, 1 + 2 * 1^2 = 3.
    if (std::abs(det) > 1e-12f) k_eff -= b2Dot(kpa, kpp.Solve(kpa));
    // Written as a negated comparison so that NaN is skipped too.
    if (!(k_eff > 1e-9f)) continue;
    // Implicit (backward Euler) spring-damper on the angular acceleration:
    // w' = w + h (k (e - h w') - c w')  =>  w' = (w + h k e) / (1 + h^2 k + h c)
    const float h = dt;
    const float angle = wrap_angle(bb->GetAngle() - ba->GetAngle());
    const float error = m.target - angle;
    const float w = bb->GetAngularVelocity() - ba->GetAngularVelocity();
    // Gains are never negative, so the denominator is at least 1 and a stiff motor stays bounded.
    // With h = 0.1, stiffness 100, damping 10, w = 0 and error 0.5, w_next is 5 / 3.
    const float w_next = (w + h * m.stiffness * error) / (1.0f + h * h * m.stiffness + h * m.damping);
    // Dividing by k_eff makes the gains act on acceleration, so they need no retuning for heavier
    // bodies.
    const float impulse = (w_next - w) / k_eff;
    bb->ApplyAngularImpulse(impulse, true);
    ba->ApplyAngularImpulse(-impulse, true);
  }
}

}  // namespace detail

using namespace detail;

// Every check comes before the first change. A parent without a body is no error: the joint is
// recorded detached, and sync_joint in the plugin makes it again once the parent has one.
bool PhysicsWorld::add_joint(BodyId child, BodyId parent, const JointDesc& desc) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("add_joint")) return false;
  BodyRecord* c = w.require(child, "add_joint");
  if (!c) return false;
  if (child == parent) {
    spdlog::error("physics: add_joint refused: body {} cannot be jointed to itself", child);
    return false;
  }
  // A detached record blocks a new joint as well; call remove_joint first.
  if (w.joints.contains(child)) {
    spdlog::error("physics: add_joint refused: body {} already has a joint", child);
    return false;
  }
  if (!finite(desc.parent_anchor) || !finite(desc.child_anchor) || !finite(desc.motor.target) ||
      !finite(desc.motor.stiffness) || !finite(desc.motor.damping)) {
    spdlog::error("physics: add_joint refused for body {}: anchors or motor are not finite", child);
    return false;
  }
  JointRecord j{parent, desc, nullptr};
  j.desc.motor.stiffness = std::max(0.0f, j.desc.motor.stiffness);
  j.desc.motor.damping = std::max(0.0f, j.desc.motor.damping);
  if (BodyRecord* p = w.find(parent)) {
    b2RevoluteJointDef jd;
    jd.bodyA = p->body;
    jd.bodyB = c->body;
    jd.localAnchorA = to_solver(desc.parent_anchor);
    jd.localAnchorB = to_solver(desc.child_anchor);
    jd.referenceAngle = 0.0f;
    jd.collideConnected = false;
    jd.enableLimit = false;
    // Box2D's own motor drives towards a speed, not an angle, so apply_motors does this work
    // instead.
    jd.enableMotor = false;
    // The key by which joint_goodbye finds the record.
    jd.userData.pointer = static_cast<std::uintptr_t>(child);
    j.joint = w.world.CreateJoint(&jd);
  } else {
    spdlog::debug("physics: joint of body {} names parent {}, which has no body; left detached", child, parent);
  }
  w.joints.emplace(child, j);
  return true;
}

bool PhysicsWorld::remove_joint(BodyId child) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("remove_joint")) return false;
  if (w.destroy_joint(child)) return true;
  spdlog::error("physics: remove_joint refused: body {} has no joint", child);
  return false;
}

// Only the record changes, so a detached joint accepts this too, and the next apply_motors uses
// the new values.
bool PhysicsWorld::set_motor(BodyId child, const AngularMotor& motor) {
  auto it = impl_->joints.find(child);
  if (it == impl_->joints.end()) {
    spdlog::error("physics: set_motor refused: body {} has no joint", child);
    return false;
  }
  if (!finite(motor.target) || !finite(motor.stiffness) || !finite(motor.damping)) {
    spdlog::error("physics: set_motor refused for body {}: motor values are not finite", child);
    return false;
  }
  it->second.desc.motor = AngularMotor{motor.target, std::max(0.0f, motor.stiffness), std::max(0.0f, motor.damping)};
  return true;
}

std::optional<BodyId> PhysicsWorld::joint_parent(BodyId child) const {
  auto it = impl_->joints.find(child);
  if (it == impl_->joints.end()) return std::nullopt;
  return it->second.parent;
}

bool PhysicsWorld::joint_attached(BodyId child) const {
  auto it = impl_->joints.find(child);
  return it != impl_->joints.end() && it->second.joint != nullptr;
}

// Measured as in apply_motors, so the result compares directly with the motor's target.
std::optional<float> PhysicsWorld::joint_angle(BodyId child) const {
  auto it = impl_->joints.find(child);
  if (it == impl_->joints.end() || !it->second.joint) return std::nullopt;
  b2Joint* j = it->second.joint;
  return wrap_angle(j->GetBodyB()->GetAngle() - j->GetBodyA()->GetAngle());
}

}  // namespace engine::physics
