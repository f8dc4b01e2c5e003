// Bodies: their description checks, their colliders' shapes (scaled, in solver
// units), attaching colliders to the solver, and the body calls of PhysicsWorld.
#include "engine/physics/world_state.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

namespace engine::physics {
namespace detail {

// Returns the text of the first problem found, or an empty text for a valid collider, which is
// what body_desc_error and set_collider test for. Zero density and an empty shape list pass. Only
// the size that belongs to the shape's kind is checked, so a box may hold any radius.
std::string describe_collider_error(const ColliderDesc& c) {
  if (!finite(c.density) || c.density < 0.0f) return "density must be finite and not negative";
  if (!finite(c.friction) || c.friction < 0.0f) return "friction must be finite and not negative";
  if (!finite(c.restitution) || c.restitution < 0.0f) return "restitution must be finite and not negative";
  for (const auto& s : c.shapes) {
    if (!finite(s.offset) || !finite(s.angle)) return "shape offset and angle must be finite";
    if (s.kind == ColliderShape::Kind::Box) {
      if (!finite(s.half_extents) || s.half_extents.x <= 0.0f || s.half_extents.y <= 0.0f)
        return "box half extents must be finite and positive";
    } else if (!finite(s.radius) || s.radius <= 0.0f) {
      return "ball radius must be finite and positive";
    }
  }
  return {};
}

// The collider's shapes in the body's frame, scaled, in solver units.
std::vector<std::unique_ptr<b2Shape>> WorldState::make_shapes(BodyRecord& r) {
  std::vector<std::unique_ptr<b2Shape>> shapes;
  // The smallest half size among the shapes kept; prepare_bodies compares it with the distance
  // moved in a step. With no shape it stays infinite, so such a body never counts as fast.
  r.min_extent = std::numeric_limits<float>::infinity();
  if (!r.collider) return shapes;
  const ColliderDesc& c = *r.collider;
  if (c.shapes.empty()) spdlog::warn("physics: body {} has a collider without shapes", r.id);
  const glm::vec2 scale = r.scale;
  for (const ColliderShape& s : c.shapes) {
    if (s.kind == ColliderShape::Kind::Box) {
      const float cs = std::cos(s.angle);
      const float sn = std::sin(s.angle);
      const glm::vec2 h = s.half_extents;
      const glm::vec2 local[4] = {{-h.x, -h.y}, {h.x, -h.y}, {h.x, h.y}, {-h.x, h.y}};
      b2Vec2 v[4];
      for (int i = 0; i < 4; ++i) {
        // Turn and offset come first and the scale last, along the body's axes. An uneven scale
        // therefore shears a turned box: half extents (1, 1) at 45 degrees and scale (2, 1) give a
        // rhombus with corners near (±2.83, 0) and (0, ±1.41). That is why the corners are
        // computed one by one.
        const glm::vec2 p = s.offset + glm::vec2(cs * local[i].x - sn * local[i].y, sn * local[i].x + cs * local[i].y);
        v[i] = to_solver(p * scale);
      }
      // The corners are listed counter-clockwise, and the outward normals below depend on it. One
      // negative axis reverses them, and the order 0, 3, 2, 1 puts that right. Two negative axes
      // amount to a half turn, which keeps the winding, so only the sign of the product matters.
      if (scale.x * scale.y < 0.0f) std::swap(v[1], v[3]);  // a mirror turns the winding around
      auto poly = std::make_unique<b2PolygonShape>();
      bool degenerate = false;
      b2Vec2 centroid(0.0f, 0.0f);
      for (int i = 0; i < 4; ++i) {
        const b2Vec2 edge = v[(i + 1) % 4] - v[i];
        if (edge.Length() < kMinShapeSize) degenerate = true;
        // Turns the edge a quarter turn clockwise, which is outward for counter-clockwise corners:
        // a bottom edge (2, 0) gives (0, -2).
        b2Vec2 normal = b2Cross(edge, 1.0f);
        normal.Normalize();
        poly->m_vertices[i] = v[i];
        poly->m_normals[i] = normal;
        // The mean of the corners is the exact centroid of a parallelogram, and turning and
        // scaling a box gives nothing else.
        centroid += 0.25f * v[i];
      }
      if (degenerate) {
        spdlog::warn("physics: body {}: a box collider is degenerate at scale ({}, {}); left out", r.id, scale.x, scale.y);
        continue;
      }
      poly->m_count = 4;
      poly->m_centroid = centroid;
      shapes.push_back(std::move(poly));
      // Half extents (10, 4) at scale (1, 2) give min(10, 8) = 8 game units, then converted.
      r.min_extent = std::min(r.min_extent, units::to_solver_length(std::min(h.x * std::abs(scale.x), h.y * std::abs(scale.y))));
    } else {
      auto circle = std::make_unique<b2CircleShape>();
      circle->m_p = to_solver(s.offset * scale);
      // A ball stays round under uneven scale and takes the larger factor: radius 5 at scale (2,
      // -3) becomes 15.
      circle->m_radius = units::to_solver_length(s.radius * std::max(std::abs(scale.x), std::abs(scale.y)));
      if (circle->m_radius < kMinShapeSize) {
        spdlog::warn("physics: body {}: a ball collider is degenerate at scale ({}, {}); left out", r.id, scale.x, scale.y);
        continue;
      }
      r.min_extent = std::min(r.min_extent, circle->m_radius);
      shapes.push_back(std::move(circle));
    }
  }
  return shapes;
}

// Solid colliders become solver fixtures; sensors keep their shapes, give the
// body their mass, and enter the sensor broad phase (sensors.cpp).
void WorldState::attach_collider(BodyRecord& r) {
  // Runs before the collider test because it also resets min_extent, which a body without a
  // collider needs too.
  std::vector<std::unique_ptr<b2Shape>> shapes = make_shapes(r);
  if (!r.collider) return;
  const ColliderDesc& c = *r.collider;
  if (c.sensor) {
    // A sensor gets no fixture, so a moving body with only a sensor and no joint still counts as
    // solver-free.
    add_sensor(r, std::move(shapes));
    return;
  }
  b2FixtureDef fd;
  fd.density = units::to_solver_density(c.density);
  fd.friction = c.friction;
  fd.restitution = c.restitution;
  fd.restitutionThreshold = kRestitutionThreshold;
  fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
  for (const auto& shape : shapes) {
    // CreateFixture clones the shape, so the local shapes can be freed on return.
    fd.shape = shape.get();
    r.body->CreateFixture(&fd);
  }
  // Every shape may have been left out as degenerate, so the fixture list decides whether the body
  // is solid. The index test keeps it from being listed twice.
  if (r.body->GetFixtureList() && r.solid_index == BodyRecord::kNoSolid) {
    r.solid_index = solids.size();
    solids.push_back(&r);
  }
}

// Takes the collider out of the solver and the sensor broad phase. Solid
// pairs end with `removed`, or are suspended when the collider is rebuilt;
// sensor pairs are settled by the next step, or now when `removed`.
void WorldState::detach_collider(BodyRecord& r, bool removed) {
  (removed ? removing : rebuilding) = true;
  while (b2Fixture* f = r.body->GetFixtureList()) r.body->DestroyFixture(f);
  // Destroying a fixture destroys its contacts at once, and the end of a touching one is reported
  // from inside that call, so the flags have to be set only around the loop.
  removing = rebuilding = false;
  // Swap and pop: the last record takes the freed slot and learns its new index, so the order of
  // solids is not kept. When r is itself the last one it is written onto itself, which is why its
  // own index is cleared only at the end.
  if (r.solid_index != BodyRecord::kNoSolid) {
    BodyRecord* last = solids.back();
    solids[r.solid_index] = last;
    last->solid_index = r.solid_index;
    solids.pop_back();
    r.solid_index = BodyRecord::kNoSolid;
  }
  if (removed) end_sensor_pairs(r, true);
  if (r.has_sensor()) remove_sensor(r);
  r.min_extent = std::numeric_limits<float>::infinity();
}

// For a change of shape on a body that keeps its collider, such as a new scale: solid pairs are
// suspended rather than ended as removed.
void WorldState::rebuild_collider(BodyRecord& r) {
  detach_collider(r, false);
  attach_collider(r);
}

namespace {
// A moving body with no solid fixture and no joint meets nothing in the
// solver, yet the solver would make it an island of its own, with that
// island's set-up and timing, only to integrate it. Such bodies are kept out
// of the solver (disabled there) and integrated by the solver's own formulas
// in integrate_free; the rest of the world cannot tell the difference.
bool solver_free(const BodyRecord& r) {
  // Asked again in each prepare_bodies, so a body returns to the solver once it has gained a
  // fixture or a joint.
  return r.type != BodyType::Fixed && r.body->GetFixtureList() == nullptr && r.body->GetJointList() == nullptr;
}
}  // namespace

// One step of a solver-free body, as b2Island::Solve does it for a body
// without contacts or joints (no forces are ever applied here). A body at rest
// with its centre of mass at its origin would be set to the pose it has: it
// is left alone.
void WorldState::integrate_free(BodyRecord& r, const b2Vec2& gravity) const {
  b2Body* b = r.body;
  const float h = dt;
  b2Vec2 v = b->GetLinearVelocity();
  float w = b->GetAngularVelocity();
  // Gravity acts on dynamic bodies only. One that it pulls must not take the early return below
  // even at zero velocity, or it would never start to fall.
  const bool pulled = r.type == BodyType::Dynamic && b->GetGravityScale() * gravity != b2Vec2(0.0f, 0.0f);
  if (v == b2Vec2(0.0f, 0.0f) && w == 0.0f && !pulled && b->GetLocalCenter() == b2Vec2(0.0f, 0.0f)) return;
  b2Vec2 c = b->GetWorldCenter();
  float a = b->GetAngle();
  if (r.type == BodyType::Dynamic) {
    const float mass = b->GetMass();  // the solver gives every dynamic body a positive mass
    const float inv_mass = 1.0f / mass;
    // The mass cancels out on paper; the steps follow the solver's own so that rounding comes out
    // the same.
    v += h * inv_mass * (b->GetGravityScale() * mass * gravity);
    // Implicit damping: with a step of 0.1 and damping 2, a speed of 10 becomes 10 / 1.2, about
    // 8.33. With non-negative damping the velocity shrinks but cannot change sign.
    v *= 1.0f / (1.0f + h * b->GetLinearDamping());
    w *= 1.0f / (1.0f + h * b->GetAngularDamping());
  }
  const b2Vec2 translation = h * v;
  // Caps the distance per step: a translation four times the limit divides the velocity by four.
  // The reduced velocity is also what gets stored, and the spin below is treated the same way.
  if (b2Dot(translation, translation) > b2_maxTranslationSquared) v *= b2_maxTranslation / translation.Length();
  const float rotation = h * w;
  if (rotation * rotation > b2_maxRotationSquared) w *= b2_maxRotation / b2Abs(rotation);
  // Moves with the velocity just updated, not with the one from the start of the step.
  c += h * v;
  a += h * w;
  // The centre of mass was moved, but SetTransform wants the body's origin. With local centre (1,
  // 0) resting at (1, 0) and a turn from 0 to 90 degrees, the origin goes to (1, 0) - (0, 1) = (1,
  // -1).
  b->SetTransform(c - b2Mul(b2Rot(a), b->GetLocalCenter()), a);
  b->SetLinearVelocity(v);
  b->SetAngularVelocity(w);
}

void WorldState::store_state(BodyRecord& r) {
  const b2Body* b = r.body;
  r.state.position = to_game(b->GetPosition());
  r.state.linear_velocity = to_game(b->GetLinearVelocity());
  if (r.locked) {
    r.state.angular_velocity = 0.0f;  // the angle stays the one the game pushed
  } else {
    r.state.angle = b->GetAngle();
    r.state.angular_velocity = b->GetAngularVelocity();
  }
}

// Solver-free bodies meet nothing inside the solver's step (it only clears
// their forces, which are never set), so they are moved here, in the same
// pass, and their new state stored; the solver's bodies are read back after.
void WorldState::prepare_bodies() {
  const b2Vec2 solver_gravity = world.GetGravity();
  // Rebuilt each step, since bodies can gain or lose fixtures and joints in between;
  // read_back_bodies walks it once the solver has stepped.
  solver_bodies.clear();
  for (std::size_t i = 0; i < order.size(); ++i) {
    // Two stages: the record is fetched first, and at half the distance its body pointer is read,
    // by then probably in cache, to fetch the solver body.
    if (i + kPrefetchAhead < order.size()) prefetch(order[i + kPrefetchAhead]);
    if (i + kPrefetchAhead / 2 < order.size()) prefetch(order[i + kPrefetchAhead / 2]->body);
    BodyRecord& r = *order[i];
    b2Body* b = r.body;
    const bool free = solver_free(r);
    // Free bodies must be disabled and the others enabled, so equal values mean the flag is out of
    // date. SetEnabled creates or destroys broad-phase proxies, so it is called only on a change.
    if (free == b->IsEnabled()) b->SetEnabled(!free);
    if (r.pending_impulse != glm::vec2(0.0f) || r.pending_torque != 0.0f) {
      // Applied before the speed test and integrate_free, so this step already moves with the new
      // velocity. The sums are then cleared, and torque gathered for a locked body is dropped
      // rather than kept for later.
      b->ApplyLinearImpulseToCenter(b2Vec2(units::to_solver_impulse(r.pending_impulse.x), units::to_solver_impulse(r.pending_impulse.y)), true);
      if (!r.locked) b->ApplyAngularImpulse(units::to_solver_angular_impulse(r.pending_torque), true);
      r.pending_impulse = glm::vec2(0.0f);
      r.pending_torque = 0.0f;
    }
    // Must be taken before integrate_free moves the body, or a free body's previous pose would
    // equal its new one.
    r.prev_position = b->GetPosition();
    r.prev_angle = b->GetAngle();
    if (r.type == BodyType::Dynamic && !r.has_sensor()) {
      // A body that crosses more than its smallest half size in one step could pass through
      // things: at 60 units per second and a step of 1/60 it moves 1 unit, so a min_extent of 0.5
      // makes it a bullet. It loses the flag again when it slows down, unless ccd is set.
      const bool fast = b->GetLinearVelocity().Length() * dt > r.min_extent;
      const bool bullet = r.ccd || fast;
      if (b->IsBullet() != bullet) b->SetBullet(bullet);
    }
    // Fixed bodies are neither integrated nor read back; their state stays what the game gave
    // them.
    if (r.type == BodyType::Fixed) continue;
    if (free) {
      integrate_free(r, solver_gravity);
      store_state(r);
    } else {
      solver_bodies.push_back(&r);
    }
  }
}

void WorldState::read_back_bodies() {
  for (BodyRecord* r : solver_bodies) store_state(*r);
}

}  // namespace detail

using namespace detail;

// An empty text means valid. Zero and negative scales pass: make_shapes handles mirroring and
// leaves out shapes that become too small.
std::string body_desc_error(const BodyDesc& desc) {
  if (!finite(desc.position) || !finite(desc.angle) || !finite(desc.scale) || !finite(desc.linear_velocity) ||
      !finite(desc.angular_velocity))
    return "position, angle, scale or velocity is not finite";
  if (desc.collider) return describe_collider_error(*desc.collider);
  return {};
}

// Refuses, with nothing changed, during a step, for an id in use or for an invalid description.
bool PhysicsWorld::add_body(BodyId id, const BodyDesc& desc) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("add_body")) return false;
  if (w.find(id)) {
    spdlog::error("physics: add_body refused: id {} already has a body", id);
    return false;
  }
  if (std::string why = body_desc_error(desc); !why.empty()) {
    spdlog::error("physics: add_body refused for id {}: {}", id, why);
    return false;
  }
  // The record is on the heap because the solver body, its fixtures, order and solids keep raw
  // pointers to it; moving the unique_ptr into the map leaves its address unchanged.
  auto rec = std::make_unique<BodyRecord>();
  BodyRecord& r = *rec;
  r.id = id;
  r.type = desc.type;
  r.scale = desc.scale;
  r.locked = desc.locked_rotation;
  r.ccd = desc.ccd;
  r.collider = desc.collider;
  r.state = BodyState{desc.position, desc.angle, desc.linear_velocity, r.locked ? 0.0f : desc.angular_velocity};
  // The stored state has to agree with the solver, where a static body has no velocity, so one
  // given in the description is dropped.
  if (desc.type == BodyType::Fixed) r.state.linear_velocity = glm::vec2(0.0f), r.state.angular_velocity = 0.0f;

  b2BodyDef bd;
  bd.type = desc.type == BodyType::Dynamic ? b2_dynamicBody : desc.type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
  bd.position = to_solver(desc.position);
  bd.angle = desc.angle;
  bd.linearVelocity = to_solver(r.state.linear_velocity);
  bd.angularVelocity = r.state.angular_velocity;
  // The solver may not put bodies to sleep, so resting ones are still stepped.
  bd.allowSleep = false;
  bd.awake = true;
  bd.fixedRotation = desc.locked_rotation;
  bd.bullet = desc.ccd;
  bd.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
  r.body = w.world.CreateBody(&bd);
  // Needs r.body, on which the fixtures are created.
  w.attach_collider(r);
  r.order_index = w.order.size();
  w.order.push_back(&r);
  w.bodies.emplace(id, std::move(rec));
  return true;
}

bool PhysicsWorld::remove_body(BodyId id) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("remove_body")) return false;
  BodyRecord* r = w.find(id);
  if (!r) {
    spdlog::error("physics: remove_body refused: no body with id {}", id);
    return false;
  }
  // The joint, the suspended pairs and the collider go while record and solver body still exist.
  // Erasing the map entry comes last because it frees the record r points to.
  w.destroy_joint(id);
  w.settle_suspended(id, true);
  w.detach_collider(*r, true);
  w.world.DestroyBody(r->body);  // joints where it is the parent say goodbye
  // Swap and pop again, so removal changes the order in which prepare_bodies visits bodies:
  // removing A from A, B, C leaves C, B.
  BodyRecord* last = w.order.back();
  w.order[r->order_index] = last;
  last->order_index = r->order_index;
  w.order.pop_back();
  w.bodies.erase(id);
  return true;
}

bool PhysicsWorld::contains(BodyId id) const { return impl_->find(id) != nullptr; }
std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

bool PhysicsWorld::set_transform(BodyId id, glm::vec2 position, float angle) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("set_transform")) return false;
  BodyRecord* r = w.require(id, "set_transform");
  if (!r) return false;
  if (!finite(position) || !finite(angle)) {
    spdlog::error("physics: set_transform refused for id {}: position or angle is not finite", id);
    return false;
  }
  // Compared exactly with the stored state, so handing back what body_state returned does nothing
  // and skips the solver's proxy update.
  if (r->state.position == position && r->state.angle == angle) return true;
  r->state.position = position;
  r->state.angle = angle;
  r->body->SetTransform(to_solver(position), angle);
  return true;
}

bool PhysicsWorld::set_velocity(BodyId id, glm::vec2 linear, float angular) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("set_velocity")) return false;
  BodyRecord* r = w.require(id, "set_velocity");
  if (!r) return false;
  if (!finite(linear) || !finite(angular)) {
    spdlog::error("physics: set_velocity refused for id {}: velocity is not finite", id);
    return false;
  }
  // Ignored but not an error: true means the call was accepted, not that the body will move.
  if (r->type == BodyType::Fixed) return true;
  if (r->locked) angular = 0.0f;
  if (r->state.linear_velocity == linear && r->state.angular_velocity == angular) return true;
  r->state.linear_velocity = linear;
  r->state.angular_velocity = angular;
  r->body->SetLinearVelocity(to_solver(linear));
  r->body->SetAngularVelocity(angular);
  return true;
}

bool PhysicsWorld::apply_impulse(BodyId id, glm::vec2 impulse, float torque_impulse) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("apply_impulse")) return false;
  BodyRecord* r = w.require(id, "apply_impulse");
  if (!r) return false;
  if (!finite(impulse) || !finite(torque_impulse)) {
    spdlog::error("physics: apply_impulse refused for id {}: impulse is not finite", id);
    return false;
  }
  if (r->type != BodyType::Dynamic) return true;
  // Impulses add up until prepare_bodies applies them: (3, 0) and (1, 2) act as (4, 2). Until then
  // body_state shows the old velocity.
  r->pending_impulse += impulse;
  r->pending_torque += torque_impulse;
  return true;
}

bool PhysicsWorld::set_scale(BodyId id, glm::vec2 scale) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("set_scale")) return false;
  BodyRecord* r = w.require(id, "set_scale");
  if (!r) return false;
  if (!finite(scale)) {
    spdlog::error("physics: set_scale refused for id {}: scale is not finite", id);
    return false;
  }
  if (r->scale == scale) return true;
  // Stored before the rebuild, because make_shapes reads the scale from the record.
  r->scale = scale;
  w.rebuild_collider(*r);
  return true;
}

bool PhysicsWorld::set_collider(BodyId id, std::optional<ColliderDesc> collider) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("set_collider")) return false;
  BodyRecord* r = w.require(id, "set_collider");
  if (!r) return false;
  if (collider) {
    if (std::string why = describe_collider_error(*collider); !why.empty()) {
      spdlog::error("physics: set_collider refused for id {}: {}", id, why);
      return false;
    }
  }
  // An equal collider, or none on a body that has none, returns here, so its contacts are not
  // disturbed.
  if (r->collider == collider) return true;
  if (!collider) {
    // The collider goes away: its pairs end now, as removed.
    w.settle_suspended(id, true);
    w.detach_collider(*r, true);
    r->collider.reset();
    return true;
  }
  // A replacement counts as a rebuild, not a removal, so the solid pairs are suspended.
  w.detach_collider(*r, false);
  r->collider = std::move(collider);
  w.attach_collider(*r);
  return true;
}

bool PhysicsWorld::set_locked_rotation(BodyId id, bool locked) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("set_locked_rotation")) return false;
  BodyRecord* r = w.require(id, "set_locked_rotation");
  if (!r) return false;
  if (r->locked == locked) return true;
  r->locked = locked;
  r->body->SetFixedRotation(locked);  // recomputes the mass from fixtures only
  // Sensors have no fixtures, so their mass would be lost in the recomputation above without this
  // call.
  w.apply_sensor_mass(*r);
  if (locked) {
    r->body->SetAngularVelocity(0.0f);
    r->state.angular_velocity = 0.0f;
  }
  return true;
}

bool PhysicsWorld::set_ccd(BodyId id, bool ccd) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("set_ccd")) return false;
  BodyRecord* r = w.require(id, "set_ccd");
  if (!r) return false;
  // Only noted here; prepare_bodies turns it into the solver's bullet flag, and a fast solid body
  // keeps that flag even with ccd off.
  r->ccd = ccd;
  return true;
}

std::optional<BodyState> PhysicsWorld::body_state(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  if (!r) return std::nullopt;
  // The state as last stored by a step or set by a call, not read live from the solver.
  return r->state;
}

void PhysicsWorld::prefetch(BodyId id) const {
  if (const BodyRecord* r = impl_->find(id)) detail::prefetch(r);
}

std::optional<float> PhysicsWorld::mass(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  if (!r) return std::nullopt;
  return r->body->GetMass();
}

std::optional<float> PhysicsWorld::inertia(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  if (!r) return std::nullopt;
  const b2Vec2 lc = r->body->GetLocalCenter();
  // Box2D gives the inertia about the body's origin; the parallel axis theorem moves it to the
  // centre of mass. Mass 2 with its centre 3 away and inertia 20 gives 20 - 2 * 9 = 2.
  return units::to_game_inertia(r->body->GetInertia() - r->body->GetMass() * b2Dot(lc, lc));
}

}  // namespace engine::physics
