#include "engine/physics/physics_world.hpp"

#include "engine/physics/units.hpp"

#include <box2d/b2_time_of_impact.h>
#include <box2d/box2d.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <unordered_map>
#include <utility>

namespace engine::physics {
namespace {

// Below this restitution threshold (solver units/s, i.e. 10 px/s = 1 m/s at the
// game's scale) a collision does not bounce; it keeps resting contacts still.
constexpr float kRestitutionThreshold = units::to_solver_length(kPixelsPerMetre);
// Scaled shapes with an edge or radius below this (solver units) are dropped.
constexpr float kMinShapeSize = 0.5f * b2_linearSlop;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

bool finite(float v) { return std::isfinite(v); }

// b2AABB's vectors are left uninitialised by their default constructor.
b2AABB zero_box() {
  b2AABB box;
  box.lowerBound.SetZero();
  box.upperBound.SetZero();
  return box;
}
bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

b2Vec2 to_solver(glm::vec2 px) { return b2Vec2(units::to_solver_length(px.x), units::to_solver_length(px.y)); }
glm::vec2 to_game(const b2Vec2& u) { return glm::vec2(units::to_game_length(u.x), units::to_game_length(u.y)); }

float wrap_angle(float a) {
  constexpr float pi = std::numbers::pi_v<float>;
  a = std::remainder(a, 2.0f * pi);  // [-pi, pi]
  return a <= -pi ? a + 2.0f * pi : a;
}

struct BodyRecord {
  BodyId id = 0;
  b2Body* body = nullptr;
  BodyType type = BodyType::Dynamic;
  glm::vec2 scale{1.0f};
  bool locked = false;
  bool ccd = false;
  std::optional<ColliderDesc> collider;
  float min_extent = std::numeric_limits<float>::infinity();  // smallest half extent or radius, solver units
  BodyState state;  // game units: last pushed or read back
  glm::vec2 pending_impulse{0.0f};
  float pending_torque = 0.0f;
  // Pose at the start of the current step (solver units), for swept sensor tests.
  b2Vec2 prev_position{0.0f, 0.0f};
  float prev_angle = 0.0f;
  // Sensor colliders live outside the solver's contact system (see the sensor pass).
  std::vector<std::unique_ptr<b2Shape>> sensor_shapes;  // in the body's frame, solver units
  std::size_t sensor_index = 0;      // position in WorldState::sensors
  b2AABB sensor_query = zero_box();  // this step's query box (swept when fast)
  bool sensor_fast = false;
  std::vector<BodyId> sensor_partners;  // bodies this one overlaps as a sensor pair

  bool is_dynamic() const { return type == BodyType::Dynamic; }
  bool has_sensor() const { return !sensor_shapes.empty(); }
};

struct JointRecord {
  BodyId parent = 0;
  JointDesc desc;
  b2Joint* joint = nullptr;  // null once either body is gone
};

struct PairKey {
  BodyId a = 0;
  BodyId b = 0;
  friend bool operator==(const PairKey&, const PairKey&) = default;
};
struct PairKeyHash {
  std::size_t operator()(const PairKey& k) const {
    std::uint64_t h = k.a * 0x9E3779B97F4A7C15ull;
    h ^= k.b + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
  }
};
PairKey make_key(BodyId x, BodyId y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

void erase_partner(std::vector<BodyId>& partners, BodyId id) {
  auto it = std::find(partners.begin(), partners.end(), id);
  if (it != partners.end()) {
    *it = partners.back();
    partners.pop_back();
  }
}

b2Sweep sweep_of(const BodyRecord& r) {
  b2Sweep sw;
  sw.localCenter.SetZero();
  sw.c0 = r.prev_position;
  sw.c = r.body->GetPosition();
  sw.a0 = r.prev_angle;
  sw.a = r.body->GetAngle();
  sw.alpha0 = 0.0f;
  return sw;
}

// True when shape a of body ra, moving over this step, touched shape b of rb.
bool swept_touch(const b2Shape* a, const BodyRecord& ra, const b2Shape* b, const BodyRecord& rb) {
  b2TOIInput in;
  in.proxyA.Set(a, 0);
  in.proxyB.Set(b, 0);
  in.sweepA = sweep_of(ra);
  in.sweepB = sweep_of(rb);
  in.tMax = 1.0f;
  b2TOIOutput out;
  b2TimeOfImpact(&out, &in);
  return out.state == b2TOIOutput::e_touching || out.state == b2TOIOutput::e_overlapped;
}

BodyRecord* record_of(b2Fixture* f) { return reinterpret_cast<BodyRecord*>(f->GetUserData().pointer); }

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

}  // namespace

namespace {

struct WorldState;

class Callbacks final : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
 public:
  explicit Callbacks(WorldState& impl) : impl_(impl) {}
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* old_manifold) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture*) override {}

 private:
  WorldState& impl_;
};

struct WorldState {
  Callbacks callbacks{*this};  // declared before the world: outlives it
  b2World world{b2Vec2(0.0f, 0.0f)};
  std::unordered_map<BodyId, std::unique_ptr<BodyRecord>> bodies;
  std::unordered_map<BodyId, JointRecord> joints;  // keyed by child
  std::unordered_map<PairKey, int, PairKeyHash> touching;  // touching shape pairs per collider pair
  // Pairs whose contact ended only because a collider was rebuilt (new scale or
  // description); the next step decides whether they really stopped touching.
  std::unordered_map<PairKey, bool, PairKeyHash> suspended;  // value: sensor flag
  std::vector<CollisionEvent> events;
  // Sensors, and the sensor pairs overlapping after the last step.
  std::vector<BodyRecord*> sensors;
  std::unordered_map<PairKey, bool, PairKeyHash> sensor_pairs;  // value: seen this step
  std::vector<PairKey> sensor_transient;                        // touched and left within the step
  glm::vec2 gravity{0.0f};
  float dt = kDefaultTimestep;
  bool active = true;
  bool removing = false;    // inside remove_body: end events carry `removed`
  bool rebuilding = false;  // inside a collider rebuild: ends are suspended

  WorldState() {
    world.SetContactListener(&callbacks);
    world.SetContactFilter(&callbacks);
    world.SetDestructionListener(&callbacks);
    world.SetAllowSleeping(false);
    world.SetContinuousPhysics(true);
    world.SetSubStepping(false);
  }

  BodyRecord* find(BodyId id) {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.get();
  }
  const BodyRecord* find(BodyId id) const {
    auto it = bodies.find(id);
    return it == bodies.end() ? nullptr : it->second.get();
  }

  bool events_enabled(const BodyRecord& r) const { return r.collider && r.collider->active_events; }
  bool is_sensor(const BodyRecord& r) const { return r.collider && r.collider->sensor; }

  void emit(CollisionEvent::Kind kind, const BodyRecord& a, const BodyRecord& b, bool sensor, bool removed) {
    if (!events_enabled(a) && !events_enabled(b)) return;
    events.push_back(CollisionEvent{kind, a.id, b.id, sensor, removed});
  }

  void begin_contact(b2Contact* c) {
    BodyRecord* a = record_of(c->GetFixtureA());
    BodyRecord* b = record_of(c->GetFixtureB());
    const PairKey key = make_key(a->id, b->id);
    if (touching[key]++ != 0) return;
    if (suspended.erase(key) != 0) return;  // still touching after a rebuild: no new event
    emit(CollisionEvent::Kind::Started, *a, *b, is_sensor(*a) || is_sensor(*b), false);
  }

  void end_contact(b2Contact* c) {
    BodyRecord* a = record_of(c->GetFixtureA());
    BodyRecord* b = record_of(c->GetFixtureB());
    const PairKey key = make_key(a->id, b->id);
    auto it = touching.find(key);
    if (it == touching.end()) return;
    if (--it->second > 0) return;
    touching.erase(it);
    const bool sensor = is_sensor(*a) || is_sensor(*b) || c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    if (rebuilding) {
      suspended[key] = sensor;
      return;
    }
    emit(CollisionEvent::Kind::Stopped, *a, *b, sensor, removing);
  }

  // Stopped events for suspended pairs that did not touch again.
  void settle_suspended(std::optional<BodyId> only, bool removed) {
    for (auto it = suspended.begin(); it != suspended.end();) {
      if (only && it->first.a != *only && it->first.b != *only) {
        ++it;
        continue;
      }
      const BodyRecord* a = find(it->first.a);
      const BodyRecord* b = find(it->first.b);
      if (a && b) emit(CollisionEvent::Kind::Stopped, *a, *b, it->second, removed);
      it = suspended.erase(it);
    }
  }

  void pre_solve(b2Contact* c) {
    const BodyRecord* a = record_of(c->GetFixtureA());
    const BodyRecord* b = record_of(c->GetFixtureB());
    if (!a->collider || !b->collider) return;
    const ColliderDesc& ca = *a->collider;
    const ColliderDesc& cb = *b->collider;
    c->SetFriction(combine_pair(ca.friction, ca.friction_combine, cb.friction, cb.friction_combine));
    c->SetRestitution(combine_pair(ca.restitution, ca.restitution_combine, cb.restitution, cb.restitution_combine));
  }

  bool should_collide(b2Fixture* fa, b2Fixture* fb) const {
    const BodyRecord* a = record_of(fa);
    const BodyRecord* b = record_of(fb);
    const CollisionGroups ga = a->collider ? a->collider->groups : CollisionGroups{};
    const CollisionGroups gb = b->collider ? b->collider->groups : CollisionGroups{};
    return groups_interact(ga, gb);
  }

  void joint_goodbye(b2Joint* joint) {
    auto it = joints.find(static_cast<BodyId>(joint->GetUserData().pointer));
    if (it != joints.end() && it->second.joint == joint) it->second.joint = nullptr;
  }

  bool refuse_in_step(const char* what) const {
    if (!world.IsLocked()) return false;
    spdlog::error("physics: {} refused: called during a physics step", what);
    return true;
  }

  BodyRecord* require(BodyId id, const char* what) {
    BodyRecord* r = find(id);
    if (!r) spdlog::error("physics: {} refused: no body with id {}", what, id);
    return r;
  }

  // The collider's shapes in the body's frame, scaled, in solver units.
  std::vector<std::unique_ptr<b2Shape>> make_shapes(BodyRecord& r) {
    std::vector<std::unique_ptr<b2Shape>> shapes;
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
          const glm::vec2 p = s.offset + glm::vec2(cs * local[i].x - sn * local[i].y, sn * local[i].x + cs * local[i].y);
          v[i] = to_solver(p * scale);
        }
        if (scale.x * scale.y < 0.0f) std::swap(v[1], v[3]);  // a mirror turns the winding around
        auto poly = std::make_unique<b2PolygonShape>();
        bool degenerate = false;
        b2Vec2 centroid(0.0f, 0.0f);
        for (int i = 0; i < 4; ++i) {
          const b2Vec2 edge = v[(i + 1) % 4] - v[i];
          if (edge.Length() < kMinShapeSize) degenerate = true;
          b2Vec2 normal = b2Cross(edge, 1.0f);
          normal.Normalize();
          poly->m_vertices[i] = v[i];
          poly->m_normals[i] = normal;
          centroid += 0.25f * v[i];
        }
        if (degenerate) {
          spdlog::warn("physics: body {}: a box collider is degenerate at scale ({}, {}); left out", r.id, scale.x, scale.y);
          continue;
        }
        poly->m_count = 4;
        poly->m_centroid = centroid;
        shapes.push_back(std::move(poly));
        r.min_extent = std::min(r.min_extent, units::to_solver_length(std::min(h.x * std::abs(scale.x), h.y * std::abs(scale.y))));
      } else {
        auto circle = std::make_unique<b2CircleShape>();
        circle->m_p = to_solver(s.offset * scale);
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

  b2AABB sensor_aabb(const BodyRecord& r, const b2Transform& xf) const {
    b2AABB box = zero_box();
    bool first = true;
    for (const auto& shape : r.sensor_shapes) {
      b2AABB a;
      shape->ComputeAABB(&a, xf, 0);
      if (first) box = a, first = false;
      else box.Combine(a);
    }
    return box;
  }

  // A sensor has no solver fixtures: its mass comes from its shapes here.
  void apply_sensor_mass(BodyRecord& r) {
    if (!r.has_sensor()) return;
    const float density = units::to_solver_density(r.collider->density);
    b2MassData total{0.0f, b2Vec2(0.0f, 0.0f), 0.0f};
    for (const auto& shape : r.sensor_shapes) {
      b2MassData md;
      shape->ComputeMass(&md, density);
      total.mass += md.mass;
      total.center += md.mass * md.center;
      total.I += md.I;  // each about the body origin
    }
    if (total.mass <= 0.0f) return;
    total.center *= 1.0f / total.mass;
    r.body->SetMassData(&total);
  }

  // Solid colliders become solver fixtures; sensors keep their shapes here,
  // give the body their mass, and enter the sensor broad phase.
  void attach_collider(BodyRecord& r) {
    std::vector<std::unique_ptr<b2Shape>> shapes = make_shapes(r);
    if (!r.collider) return;
    const ColliderDesc& c = *r.collider;
    const float density = units::to_solver_density(c.density);
    if (!c.sensor) {
      b2FixtureDef fd;
      fd.density = density;
      fd.friction = c.friction;
      fd.restitution = c.restitution;
      fd.restitutionThreshold = kRestitutionThreshold;
      fd.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
      for (const auto& shape : shapes) {
        fd.shape = shape.get();
        r.body->CreateFixture(&fd);
      }
      return;
    }
    if (shapes.empty()) return;
    r.sensor_shapes = std::move(shapes);
    apply_sensor_mass(r);
    r.sensor_index = sensors.size();
    sensors.push_back(&r);
  }

  // Takes the collider out of the solver and the sensor broad phase. Solid
  // pairs end with `removed`, or are suspended when the collider is rebuilt;
  // sensor pairs are settled by the next step, or now when `removed`.
  void detach_collider(BodyRecord& r, bool removed) {
    (removed ? removing : rebuilding) = true;
    while (b2Fixture* f = r.body->GetFixtureList()) r.body->DestroyFixture(f);
    removing = rebuilding = false;
    if (removed) end_sensor_pairs(r, true);
    if (r.has_sensor()) {
      r.sensor_shapes.clear();
      BodyRecord* last = sensors.back();
      sensors[r.sensor_index] = last;
      last->sensor_index = r.sensor_index;
      sensors.pop_back();
      r.body->ResetMassData();
    }
    r.min_extent = std::numeric_limits<float>::infinity();
  }

  void rebuild_collider(BodyRecord& r) {
    detach_collider(r, false);
    attach_collider(r);
  }

  // Stopped events for every sensor pair of r.
  void end_sensor_pairs(BodyRecord& r, bool removed) {
    for (BodyId other_id : r.sensor_partners) {
      sensor_pairs.erase(make_key(r.id, other_id));
      if (BodyRecord* other = find(other_id)) {
        erase_partner(other->sensor_partners, r.id);
        emit(CollisionEvent::Kind::Stopped, r, *other, true, removed);
      }
    }
    r.sensor_partners.clear();
  }

  // ---- sensor pass ----
  // Sensor overlaps are found after the solver step, at the new poses. A pair
  // is tested when at least one body is dynamic, the two are not jointed and
  // the groups interact. A fast sensor is swept from its pose at the start of
  // the step, so it cannot pass through a thin collider unseen: a pair that
  // touched and parted within the step gets a Started and a Stopped together.
  // Candidates come from a uniform grid rebuilt every step over the moving
  // colliders (huge fixed walls would spoil a tree's pruning).

  struct GridItem {
    BodyRecord* body = nullptr;
    const b2Shape* shape = nullptr;  // a solid fixture's shape; null for a sensor (all its shapes)
    b2AABB box = zero_box();
    bool moving = false;
  };
  std::vector<GridItem> grid_items;
  std::vector<std::uint32_t> grid_start;    // per cell, first entry; one extra at the end
  std::vector<std::uint32_t> grid_entries;  // item indices, cell by cell
  std::vector<std::uint32_t> grid_cursor;
  std::vector<std::uint32_t> grid_stamp;    // per item: the last query that took it, plus one
  b2Vec2 grid_origin{0.0f, 0.0f};
  float grid_cell = 1.0f;
  int grid_nx = 0;
  int grid_ny = 0;

  static bool jointed(const BodyRecord& a, const BodyRecord& b) {
    for (const b2JointEdge* je = a.body->GetJointList(); je; je = je->next)
      if (je->other == b.body) return true;
    return false;
  }

  static bool pair_allowed(const BodyRecord& s, const BodyRecord& other) {
    if (!s.is_dynamic() && !other.is_dynamic()) return false;
    const CollisionGroups gs = s.collider->groups;
    const CollisionGroups go = other.collider ? other.collider->groups : CollisionGroups{};
    return groups_interact(gs, go) && !jointed(s, other);
  }

  // Tests one shape of `other` against the sensor s; true once the pair is settled.
  bool test_sensor(BodyRecord& s, BodyRecord& other, const b2Shape* other_shape, bool fast) {
    const b2Transform xs = s.body->GetTransform();
    const b2Transform xo = other.body->GetTransform();
    const PairKey key = make_key(s.id, other.id);
    for (const auto& mine : s.sensor_shapes) {
      if (b2TestOverlap(mine.get(), 0, other_shape, 0, xs, xo)) {
        sensor_seen(key, s, other);
        return true;
      }
    }
    if (!fast) return false;
    for (const auto& mine : s.sensor_shapes) {
      if (swept_touch(mine.get(), s, other_shape, other)) {
        sensor_transient.push_back(key);
        return true;
      }
    }
    return false;
  }

  void sensor_seen(const PairKey& key, BodyRecord& a, BodyRecord& b) {
    auto [it, inserted] = sensor_pairs.try_emplace(key, true);
    if (!inserted) {
      it->second = true;
      return;
    }
    a.sensor_partners.push_back(b.id);
    b.sensor_partners.push_back(a.id);
    emit(CollisionEvent::Kind::Started, a, b, true, false);
  }

  // The grid cells a box covers, clipped to the grid; false when outside.
  bool cell_range(const b2AABB& b, int& x0, int& y0, int& x1, int& y1) const {
    auto cell = [&](float v, float origin, int n) {
      const float f = std::clamp((v - origin) / grid_cell, -1.0f, static_cast<float>(n));
      return static_cast<int>(std::floor(f));
    };
    x0 = std::max(0, cell(b.lowerBound.x, grid_origin.x, grid_nx));
    y0 = std::max(0, cell(b.lowerBound.y, grid_origin.y, grid_ny));
    x1 = std::min(grid_nx - 1, cell(b.upperBound.x, grid_origin.x, grid_nx));
    y1 = std::min(grid_ny - 1, cell(b.upperBound.y, grid_origin.y, grid_ny));
    return x0 <= x1 && y0 <= y1;
  }

  // Returns false when nothing moves (no pair can exist then).
  bool build_grid() {
    grid_items.clear();
    for (BodyRecord* r : sensors) grid_items.push_back(GridItem{r, nullptr, r->sensor_query, r->type != BodyType::Fixed});
    for (auto& [id, rp] : bodies) {
      if (!rp->collider || rp->collider->sensor) continue;
      for (b2Fixture* f = rp->body->GetFixtureList(); f; f = f->GetNext())
        grid_items.push_back(GridItem{rp.get(), f->GetShape(), f->GetAABB(0), rp->type != BodyType::Fixed});
    }
    bool any = false;
    b2AABB bounds = zero_box();
    for (const GridItem& it : grid_items) {
      if (!it.moving) continue;
      if (!any) bounds = it.box, any = true;
      else bounds.Combine(it.box);
    }
    if (!any) return false;
    constexpr float kCell = units::to_solver_length(64.0f);
    const b2Vec2 extent = bounds.upperBound - bounds.lowerBound;
    grid_origin = bounds.lowerBound;
    grid_cell = kCell;
    const double max_cells = 4.0 * static_cast<double>(grid_items.size()) + 4096.0;
    double cells = (std::floor(extent.x / grid_cell) + 1.0) * (std::floor(extent.y / grid_cell) + 1.0);
    if (cells > max_cells) grid_cell *= static_cast<float>(std::sqrt(cells / max_cells) * 1.01);
    grid_nx = static_cast<int>(extent.x / grid_cell) + 1;
    grid_ny = static_cast<int>(extent.y / grid_cell) + 1;
    const std::size_t ncells = static_cast<std::size_t>(grid_nx) * static_cast<std::size_t>(grid_ny);
    grid_start.assign(ncells + 1, 0);
    int x0, y0, x1, y1;
    for (const GridItem& it : grid_items) {
      if (!cell_range(it.box, x0, y0, x1, y1)) continue;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) ++grid_start[static_cast<std::size_t>(y) * grid_nx + x + 1];
    }
    for (std::size_t c = 0; c < ncells; ++c) grid_start[c + 1] += grid_start[c];
    grid_entries.resize(grid_start[ncells]);
    grid_cursor.assign(grid_start.begin(), grid_start.end() - 1);
    for (std::uint32_t i = 0; i < grid_items.size(); ++i) {
      if (!cell_range(grid_items[i].box, x0, y0, x1, y1)) continue;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) grid_entries[grid_cursor[static_cast<std::size_t>(y) * grid_nx + x]++] = i;
    }
    grid_stamp.assign(grid_items.size(), 0);
    return true;
  }

  void query_sensor(std::uint32_t si) {
    const GridItem& me = grid_items[si];
    BodyRecord& s = *me.body;
    int x0, y0, x1, y1;
    if (!cell_range(me.box, x0, y0, x1, y1)) return;
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const std::size_t c = static_cast<std::size_t>(y) * grid_nx + x;
        for (std::uint32_t e = grid_start[c]; e < grid_start[c + 1]; ++e) {
          const std::uint32_t j = grid_entries[e];
          if (grid_stamp[j] == si + 1) continue;
          grid_stamp[j] = si + 1;
          const GridItem& it = grid_items[j];
          BodyRecord& other = *it.body;
          if (&other == &s || (!it.moving && !me.moving) || !b2TestOverlap(it.box, me.box)) continue;
          if (it.shape) {
            if (pair_allowed(s, other)) test_sensor(s, other, it.shape, s.sensor_fast);
          } else if (other.id > s.id && pair_allowed(s, other)) {  // two sensors: each pair once
            for (const auto& shape : other.sensor_shapes)
              if (test_sensor(s, other, shape.get(), s.sensor_fast || other.sensor_fast)) break;
          }
        }
      }
    }
  }

  void update_sensors() {
    if (sensors.empty() && sensor_pairs.empty()) return;
    for (BodyRecord* r : sensors) {
      const b2Transform now = r->body->GetTransform();
      b2AABB box = sensor_aabb(*r, now);
      const b2Vec2 moved = now.p - r->prev_position;
      r->sensor_fast = r->is_dynamic() && (r->ccd || moved.Length() > r->min_extent);
      if (r->sensor_fast) {
        const b2Transform before(r->prev_position, b2Rot(r->prev_angle));
        box.Combine(sensor_aabb(*r, before));
      }
      r->sensor_query = box;
    }
    for (auto& [key, seen] : sensor_pairs) seen = false;
    sensor_transient.clear();
    if (!sensors.empty() && build_grid()) {
      for (std::uint32_t i = 0; i < sensors.size(); ++i) query_sensor(i);  // sensors come first in the grid
    }
    for (auto it = sensor_pairs.begin(); it != sensor_pairs.end();) {
      if (it->second) {
        ++it;
        continue;
      }
      BodyRecord* a = find(it->first.a);
      BodyRecord* b = find(it->first.b);
      it = sensor_pairs.erase(it);
      if (!a || !b) continue;
      erase_partner(a->sensor_partners, b->id);
      erase_partner(b->sensor_partners, a->id);
      emit(CollisionEvent::Kind::Stopped, *a, *b, true, false);
    }
    std::sort(sensor_transient.begin(), sensor_transient.end(),
              [](const PairKey& x, const PairKey& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
    sensor_transient.erase(std::unique(sensor_transient.begin(), sensor_transient.end()), sensor_transient.end());
    for (const PairKey& key : sensor_transient) {
      if (sensor_pairs.contains(key)) continue;
      BodyRecord* a = find(key.a);
      BodyRecord* b = find(key.b);
      emit(CollisionEvent::Kind::Started, *a, *b, true, false);
      emit(CollisionEvent::Kind::Stopped, *a, *b, true, false);
    }
  }

  void apply_motors() {
    for (auto& [child, j] : joints) {
      if (!j.joint) continue;
      const AngularMotor& m = j.desc.motor;
      if (m.stiffness <= 0.0f && m.damping <= 0.0f) continue;
      b2Body* ba = j.joint->GetBodyA();
      b2Body* bb = j.joint->GetBodyB();
      auto inv_mass = [](const b2Body* b) { return b->GetType() == b2_dynamicBody && b->GetMass() > 0.0f ? 1.0f / b->GetMass() : 0.0f; };
      auto inv_inertia = [](const b2Body* b) {
        if (b->GetType() != b2_dynamicBody || b->IsFixedRotation()) return 0.0f;
        const b2Vec2 lc = b->GetLocalCenter();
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
      const b2Vec2 pa(-ra.y, ra.x), pb(-rb.y, rb.x);
      b2Mat22 kpp;
      kpp.ex.x = ma + mb + ia * pa.x * pa.x + ib * pb.x * pb.x;
      kpp.ex.y = ia * pa.x * pa.y + ib * pb.x * pb.y;
      kpp.ey.x = kpp.ex.y;
      kpp.ey.y = ma + mb + ia * pa.y * pa.y + ib * pb.y * pb.y;
      const b2Vec2 kpa = ia * pa + ib * pb;
      float k_eff = ia + ib;
      const float det = kpp.ex.x * kpp.ey.y - kpp.ex.y * kpp.ey.x;
      if (std::abs(det) > 1e-12f) k_eff -= b2Dot(kpa, kpp.Solve(kpa));
      if (!(k_eff > 1e-9f)) continue;
      // Implicit (backward Euler) spring-damper on the angular acceleration:
      // w' = w + h (k (e - h w') - c w')  =>  w' = (w + h k e) / (1 + h^2 k + h c)
      const float h = dt;
      const float angle = wrap_angle(bb->GetAngle() - ba->GetAngle());
      const float error = m.target - angle;
      const float w = bb->GetAngularVelocity() - ba->GetAngularVelocity();
      const float w_next = (w + h * m.stiffness * error) / (1.0f + h * h * m.stiffness + h * m.damping);
      const float impulse = (w_next - w) / k_eff;
      bb->ApplyAngularImpulse(impulse, true);
      ba->ApplyAngularImpulse(-impulse, true);
    }
  }

  void step() {
    if (!active) return;
    for (auto& [id, rp] : bodies) {
      BodyRecord& r = *rp;
      b2Body* b = r.body;
      if (r.pending_impulse != glm::vec2(0.0f) || r.pending_torque != 0.0f) {
        b->ApplyLinearImpulseToCenter(b2Vec2(units::to_solver_impulse(r.pending_impulse.x), units::to_solver_impulse(r.pending_impulse.y)), true);
        if (!r.locked) b->ApplyAngularImpulse(units::to_solver_angular_impulse(r.pending_torque), true);
        r.pending_impulse = glm::vec2(0.0f);
        r.pending_torque = 0.0f;
      }
      r.prev_position = b->GetPosition();
      r.prev_angle = b->GetAngle();
      if (r.type == BodyType::Dynamic && !r.has_sensor()) {
        const bool fast = b->GetLinearVelocity().Length() * dt > r.min_extent;
        const bool bullet = r.ccd || fast;
        if (b->IsBullet() != bullet) b->SetBullet(bullet);
      }
    }
    apply_motors();
    world.Step(dt, kVelocityIterations, kPositionIterations);
    settle_suspended(std::nullopt, false);
    for (auto& [id, rp] : bodies) {
      BodyRecord& r = *rp;
      if (r.type == BodyType::Fixed) continue;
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
    update_sensors();
  }
};

void Callbacks::BeginContact(b2Contact* contact) { impl_.begin_contact(contact); }
void Callbacks::EndContact(b2Contact* contact) { impl_.end_contact(contact); }
void Callbacks::PreSolve(b2Contact* contact, const b2Manifold*) { impl_.pre_solve(contact); }
bool Callbacks::ShouldCollide(b2Fixture* a, b2Fixture* b) { return impl_.should_collide(a, b); }
void Callbacks::SayGoodbye(b2Joint* joint) { impl_.joint_goodbye(joint); }

}  // namespace

struct PhysicsWorld::Impl : WorldState {};

std::string body_desc_error(const BodyDesc& desc) {
  if (!finite(desc.position) || !finite(desc.angle) || !finite(desc.scale) || !finite(desc.linear_velocity) ||
      !finite(desc.angular_velocity))
    return "position, angle, scale or velocity is not finite";
  if (desc.collider) return describe_collider_error(*desc.collider);
  return {};
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

void PhysicsWorld::set_gravity(glm::vec2 gravity) {
  if (!finite(gravity)) {
    spdlog::error("physics: set_gravity refused: gravity is not finite");
    return;
  }
  impl_->gravity = gravity;
  impl_->world.SetGravity(to_solver(gravity));
}
glm::vec2 PhysicsWorld::gravity() const { return impl_->gravity; }

bool PhysicsWorld::set_timestep(float seconds) {
  if (!finite(seconds) || seconds <= 0.0f) {
    spdlog::error("physics: set_timestep refused: {} is not a positive finite time", seconds);
    return false;
  }
  impl_->dt = seconds;
  return true;
}
float PhysicsWorld::timestep() const { return impl_->dt; }
void PhysicsWorld::set_active(bool active) { impl_->active = active; }
bool PhysicsWorld::active() const { return impl_->active; }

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
  auto rec = std::make_unique<BodyRecord>();
  BodyRecord& r = *rec;
  r.id = id;
  r.type = desc.type;
  r.scale = desc.scale;
  r.locked = desc.locked_rotation;
  r.ccd = desc.ccd;
  r.collider = desc.collider;
  r.state = BodyState{desc.position, desc.angle, desc.linear_velocity, r.locked ? 0.0f : desc.angular_velocity};
  if (desc.type == BodyType::Fixed) r.state.linear_velocity = glm::vec2(0.0f), r.state.angular_velocity = 0.0f;

  b2BodyDef bd;
  bd.type = desc.type == BodyType::Dynamic ? b2_dynamicBody : desc.type == BodyType::Kinematic ? b2_kinematicBody : b2_staticBody;
  bd.position = to_solver(desc.position);
  bd.angle = desc.angle;
  bd.linearVelocity = to_solver(r.state.linear_velocity);
  bd.angularVelocity = r.state.angular_velocity;
  bd.allowSleep = false;
  bd.awake = true;
  bd.fixedRotation = desc.locked_rotation;
  bd.bullet = desc.ccd;
  bd.userData.pointer = reinterpret_cast<std::uintptr_t>(&r);
  r.body = w.world.CreateBody(&bd);
  w.attach_collider(r);
  w.bodies.emplace(id, std::move(rec));
  return true;
}

bool PhysicsWorld::remove_body(BodyId id) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("remove_body")) return false;
  auto it = w.bodies.find(id);
  if (it == w.bodies.end()) {
    spdlog::error("physics: remove_body refused: no body with id {}", id);
    return false;
  }
  if (auto jt = w.joints.find(id); jt != w.joints.end()) {
    if (jt->second.joint) w.world.DestroyJoint(jt->second.joint);
    w.joints.erase(jt);
  }
  w.settle_suspended(id, true);
  w.detach_collider(*it->second, true);
  w.world.DestroyBody(it->second->body);  // joints where it is the parent say goodbye
  w.bodies.erase(it);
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
  if (r->collider == collider) return true;
  if (!collider) {
    // The collider goes away: its pairs end now, as removed.
    w.settle_suspended(id, true);
    w.detach_collider(*r, true);
    r->collider.reset();
    return true;
  }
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
  r->ccd = ccd;
  return true;
}

std::optional<BodyState> PhysicsWorld::body_state(BodyId id) const {
  const BodyRecord* r = impl_->find(id);
  if (!r) return std::nullopt;
  return r->state;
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
  return units::to_game_inertia(r->body->GetInertia() - r->body->GetMass() * b2Dot(lc, lc));
}

bool PhysicsWorld::add_joint(BodyId child, BodyId parent, const JointDesc& desc) {
  WorldState& w = *impl_;
  if (w.refuse_in_step("add_joint")) return false;
  BodyRecord* c = w.require(child, "add_joint");
  if (!c) return false;
  if (child == parent) {
    spdlog::error("physics: add_joint refused: body {} cannot be jointed to itself", child);
    return false;
  }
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
    jd.enableMotor = false;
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
  auto it = w.joints.find(child);
  if (it == w.joints.end()) {
    spdlog::error("physics: remove_joint refused: body {} has no joint", child);
    return false;
  }
  if (it->second.joint) w.world.DestroyJoint(it->second.joint);
  w.joints.erase(it);
  return true;
}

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

std::optional<float> PhysicsWorld::joint_angle(BodyId child) const {
  auto it = impl_->joints.find(child);
  if (it == impl_->joints.end() || !it->second.joint) return std::nullopt;
  b2Joint* j = it->second.joint;
  return wrap_angle(j->GetBodyB()->GetAngle() - j->GetBodyA()->GetAngle());
}

void PhysicsWorld::step() { impl_->step(); }

std::vector<CollisionEvent> PhysicsWorld::drain_events() { return std::exchange(impl_->events, {}); }

}  // namespace engine::physics
