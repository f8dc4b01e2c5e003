// The state behind PhysicsWorld, shared by the files of the physics core; not
// for use outside engine/physics. One mechanism per file:
//   physics_world.cpp  configuration and the order of a step
//   bodies.cpp         bodies, their shapes and colliders, the body calls
//   contacts.cpp       solid contacts, contact filtering, friction and restitution
//   sensors.cpp        sensor overlaps: the sensor grid, swept sensors
//   joints.cpp         revolute joints and their angular motors
#pragma once

#include "engine/physics/body_desc.hpp"
#include "engine/physics/collision_event.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/units.hpp"

#include <box2d/box2d.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine::physics::detail {

// Below this restitution threshold (solver units/s, i.e. 10 px/s = 1 m/s at the
// game's scale) a collision does not bounce; it keeps resting contacts still.
inline constexpr float kRestitutionThreshold = units::to_solver_length(kPixelsPerMetre);
// Scaled shapes with an edge or radius below this (solver units) are dropped.
inline constexpr float kMinShapeSize = 0.5f * b2_linearSlop;
inline constexpr int kVelocityIterations = 8;
inline constexpr int kPositionIterations = 3;

// Asks for the memory at p ahead of its use: the passes over every body walk
// records scattered on the heap, and waiting on each in turn costs more than
// the work done with it.
inline void prefetch(const void* p) { __builtin_prefetch(p); }
inline constexpr std::size_t kPrefetchAhead = 8;

inline bool finite(float v) { return std::isfinite(v); }
inline bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// b2AABB's vectors are left uninitialised by their default constructor.
inline b2AABB zero_box() {
  b2AABB box;
  box.lowerBound.SetZero();
  box.upperBound.SetZero();
  return box;
}

inline b2Vec2 to_solver(glm::vec2 px) { return b2Vec2(units::to_solver_length(px.x), units::to_solver_length(px.y)); }
inline glm::vec2 to_game(const b2Vec2& u) { return glm::vec2(units::to_game_length(u.x), units::to_game_length(u.y)); }

inline float wrap_angle(float a) {
  constexpr float pi = std::numbers::pi_v<float>;
  a = std::remainder(a, 2.0f * pi);  // [-pi, pi]
  return a <= -pi ? a + 2.0f * pi : a;
}

// What the passes over every body read comes first: the first two cache lines
// hold all that the step's body and sensor passes touch.
struct alignas(64) BodyRecord {
  BodyId id = 0;
  b2Body* body = nullptr;
  BodyType type = BodyType::Dynamic;
  bool locked = false;
  bool ccd = false;
  bool sensor_fast = false;
  float min_extent = std::numeric_limits<float>::infinity();  // smallest half extent or radius, solver units
  glm::vec2 pending_impulse{0.0f};
  float pending_torque = 0.0f;
  // Pose at the start of the current step (solver units), for swept sensor tests.
  b2Vec2 prev_position{0.0f, 0.0f};
  float prev_angle = 0.0f;
  const b2Shape* first_sensor_shape = nullptr;  // sensor_shapes' first, one hop from here; null: no sensor
  BodyState state;                              // game units: last pushed or read back
  b2AABB sensor_query = zero_box();             // this step's query box (swept when fast)
  glm::vec2 scale{1.0f};
  std::optional<ColliderDesc> collider;
  // Sensor colliders live outside the solver's contact system (see sensors.cpp).
  std::vector<std::unique_ptr<b2Shape>> sensor_shapes;  // in the body's frame, solver units
  std::size_t sensor_index = 0;                         // position in WorldState::sensors
  struct SensorPartner {
    BodyId id = 0;           // a body this one overlaps as a sensor pair
    std::uint32_t pair = 0;  // the pair's entry in WorldState::pair_seen
  };
  std::vector<SensorPartner> sensor_partners;
  std::size_t order_index = 0;          // position in WorldState::order
  static constexpr std::size_t kNoSolid = static_cast<std::size_t>(-1);
  std::size_t solid_index = kNoSolid;   // position in WorldState::solids, when it has fixtures

  bool is_dynamic() const { return type == BodyType::Dynamic; }
  bool has_sensor() const { return first_sensor_shape != nullptr; }
};

inline BodyRecord* record_of(b2Fixture* f) { return reinterpret_cast<BodyRecord*>(f->GetUserData().pointer); }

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
inline PairKey make_key(BodyId x, BodyId y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }

// Why a collider description is refused; empty when it is acceptable.
std::string describe_collider_error(const ColliderDesc& c);

struct WorldState;

// The solver's callbacks, forwarded to the world state (contacts.cpp, joints.cpp).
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

// The uniform grid the sensor pass draws its candidates from, rebuilt every
// step over the colliders (sensors.cpp). Items are kept apart by their
// collision groups (one layer per distinct groups value, a last, mixed layer
// taking every value past kLayers - 1), so a query skips whole layers its
// groups never interact with: a volley of one side's shots sharing cells with
// each other costs the other side's queries nothing.
struct SensorGrid {
  static constexpr std::size_t kLayers = 8;
  // What a query reads of every candidate comes first, on one cache line.
  struct Item {
    b2AABB box = zero_box();
    CollisionGroups groups;
    BodyId id = 0;                   // the body's, kept here to spare a visit to it
    const b2Shape* shape = nullptr;  // a solid fixture's shape; null for a sensor (all its shapes)
    bool moving = false;
    bool dynamic = false;
    std::uint32_t layer = 0;
    std::int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // the cells it covers; none when x0 > x1
    BodyRecord* body = nullptr;
    const b2Body* solver_body = nullptr;
    const b2Shape* first_shape = nullptr;  // the shape tested first, to ask for ahead of the test
  };
  // A query's candidate that passed the cheap tests, with where the query met
  // it first: candidates are tested in the order a walk over the query's cells
  // (row by row, each cell in item order) meets them, whatever their layer.
  struct Found {
    std::uint32_t cell = 0;  // row-major position within the query's cells
    std::uint32_t item = 0;
  };
  std::vector<Item> items;
  std::vector<CollisionGroups> layers;  // the groups of each named layer; layer layers.size() is mixed
  std::size_t nlayers = 1;              // named layers plus the mixed one
  std::vector<std::uint32_t> start;    // per layer and cell, first entry; one extra at the end
  // An item in one of its cells, with the first cell it covers: a query takes
  // an item only in the first of its own cells that it shares with the item,
  // so an item covering several of them is taken once.
  struct Entry {
    std::uint32_t item = 0;
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
  };
  std::vector<Entry> entries;  // layer by layer, cell by cell
  std::vector<std::uint32_t> cursor;
  std::vector<float> sizes;            // scratch: the moving items' larger sides
  std::vector<BodyRecord*> solids;     // scratch: bodies with fixtures, in body order
  // The queries' candidates: each query's run, sorted, in `found`; the
  // queries walk the grid row by row (so neighbours share what they read),
  // the candidates are tested query by query in sensor order.
  std::vector<Found> found;
  std::vector<std::uint32_t> found_begin;  // per sensor, its run in `found`; one extra at the end
  std::vector<std::uint32_t> found_end;
  std::vector<std::uint32_t> scan_order;   // sensors by the first row of cells they cover
  std::vector<std::uint32_t> row_start;    // scratch for the row sort
  b2Vec2 origin{0.0f, 0.0f};
  float cell = 1.0f;
  int nx = 0;
  int ny = 0;

  std::uint32_t layer_of(const CollisionGroups& g);
  // True when items of layer p may interact with groups g.
  bool layer_may_interact(std::size_t p, const CollisionGroups& g) const {
    return p >= layers.size() || groups_interact(layers[p], g);
  }

  // The grid cells a box covers, clipped to the grid; false when outside.
  bool cell_range(const b2AABB& b, int& x0, int& y0, int& x1, int& y1) const;
};

// The body records by id. Ids whose low 32 bits are small (the game's entity
// ids: index in the low half) sit in an array indexed by those bits, one body
// per index; any other id, or a second body on a taken index, goes to a map.
// Look-ups by id happen for every body several times a step: an array index
// costs far less than a hash.
class BodyTable {
 public:
  BodyRecord* find(BodyId id) const {
    const std::uint64_t low = id & 0xFFFFFFFFu;
    if (low < direct_.size()) {
      BodyRecord* r = direct_[low].get();
      if (r && r->id == id) return r;
    }
    if (overflow_.empty()) return nullptr;
    auto it = overflow_.find(id);
    return it == overflow_.end() ? nullptr : it->second.get();
  }
  void emplace(BodyId id, std::unique_ptr<BodyRecord> record) {
    const std::uint64_t low = id & 0xFFFFFFFFu;
    // The array grows with the number of bodies, not with how large an id is.
    if (low < direct_.size() || low < 2 * size_ + kDirectSlack) {
      if (low >= direct_.size()) direct_.resize(low + 1);
      if (!direct_[low]) {
        direct_[low] = std::move(record);
        ++size_;
        return;
      }
    }
    overflow_.emplace(id, std::move(record));
    ++size_;
  }
  // Destroys the record of id; false when there is none.
  bool erase(BodyId id) {
    const std::uint64_t low = id & 0xFFFFFFFFu;
    if (low < direct_.size() && direct_[low] && direct_[low]->id == id) {
      direct_[low].reset();
      --size_;
      return true;
    }
    if (overflow_.erase(id) == 0) return false;
    --size_;
    return true;
  }
  std::size_t size() const { return size_; }

 private:
  static constexpr std::uint64_t kDirectSlack = 4096;
  std::vector<std::unique_ptr<BodyRecord>> direct_;
  std::unordered_map<BodyId, std::unique_ptr<BodyRecord>> overflow_;
  std::size_t size_ = 0;
};

struct WorldState {
  Callbacks callbacks{*this};  // declared before the world: outlives it
  b2World world{b2Vec2(0.0f, 0.0f)};
  BodyTable bodies;
  std::vector<BodyRecord*> order;  // every body, for the per-step passes
  std::vector<BodyRecord*> solver_bodies;  // this step's moving bodies in the solver
  std::vector<BodyRecord*> solids;         // bodies with solver fixtures, in no particular order
  std::unordered_map<BodyId, JointRecord> joints;  // keyed by child
  std::unordered_map<PairKey, int, PairKeyHash> touching;  // touching shape pairs per collider pair
  // Pairs whose contact ended only because a collider was rebuilt (new scale or
  // description); the next step decides whether they really stopped touching.
  std::unordered_map<PairKey, bool, PairKeyHash> suspended;  // value: sensor flag
  std::vector<CollisionEvent> events;
  // Sensors, and the sensor pairs overlapping after the last step.
  std::vector<BodyRecord*> sensors;
  // The pairs as a set (its order is the order their ends are reported in),
  // each with an entry in pair_seen: the last sensor pass that saw it. A pair
  // seen again is found through the sensor's partners, without hashing.
  std::unordered_map<PairKey, std::uint32_t, PairKeyHash> sensor_pairs;
  std::vector<std::uint64_t> pair_seen;
  std::vector<std::uint32_t> free_pairs;  // unused entries of pair_seen
  std::uint64_t sensor_step = 0;          // counts the sensor passes
  std::vector<PairKey> sensor_transient;                        // touched and left within the step
  SensorGrid grid;
  glm::vec2 gravity{0.0f};
  float dt = kDefaultTimestep;
  bool active = true;
  bool removing = false;    // inside remove_body: end events carry `removed`
  bool rebuilding = false;  // inside a collider rebuild: ends are suspended

  WorldState();

  BodyRecord* find(BodyId id) { return bodies.find(id); }
  const BodyRecord* find(BodyId id) const { return bodies.find(id); }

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

  void step();  // physics_world.cpp

  // --- bodies.cpp ---
  std::vector<std::unique_ptr<b2Shape>> make_shapes(BodyRecord& r);
  void attach_collider(BodyRecord& r);
  void detach_collider(BodyRecord& r, bool removed);
  void rebuild_collider(BodyRecord& r);
  void prepare_bodies();    // before the solver: pending impulses, start poses, continuous collision,
                            // solver-free bodies taken out of the solver, moved and their new
                            // states stored
  void read_back_bodies();  // after the solver: the new states of the solver's bodies
  void integrate_free(BodyRecord& r, const b2Vec2& gravity) const;
  static void store_state(BodyRecord& r);

  // --- contacts.cpp ---
  bool events_enabled(const BodyRecord& r) const { return r.collider && r.collider->active_events; }
  bool is_sensor(const BodyRecord& r) const { return r.collider && r.collider->sensor; }
  void emit(CollisionEvent::Kind kind, const BodyRecord& a, const BodyRecord& b, bool sensor, bool removed);
  void begin_contact(b2Contact* c);
  void end_contact(b2Contact* c);
  void settle_suspended(std::optional<BodyId> only, bool removed);
  void pre_solve(b2Contact* c);
  bool should_collide(b2Fixture* fa, b2Fixture* fb) const;

  // --- sensors.cpp ---
  void add_sensor(BodyRecord& r, std::vector<std::unique_ptr<b2Shape>> shapes);
  void remove_sensor(BodyRecord& r);
  void apply_sensor_mass(BodyRecord& r);
  void end_sensor_pairs(BodyRecord& r, bool removed);
  void update_sensors();
  bool build_grid();
  void scan_sensor(std::uint32_t si);  // finds a sensor's candidates in the grid
  void test_found(std::uint32_t si);   // tests them
  bool test_sensor(BodyRecord& s, BodyRecord& other, const b2Shape* other_shape, bool fast);
  void sensor_seen(const PairKey& key, BodyRecord& a, BodyRecord& b);

  // --- joints.cpp ---
  bool destroy_joint(BodyId child);  // false when the body has no joint
  void joint_goodbye(b2Joint* joint);
  void apply_motors();
};

}  // namespace engine::physics::detail

namespace engine::physics {
struct PhysicsWorld::Impl : detail::WorldState {};
}  // namespace engine::physics
