#include "engine/physics/plugin.hpp"

#include "engine/ecs/event.hpp"
#include "engine/ecs/system.hpp"
#include "engine/transform/transform.hpp"

#include <glm/gtc/quaternion.hpp>
#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace engine::physics {

using ecs::Entity;
using ecs::World;
using transform::Transform;

namespace detail {

// What the plugin last pushed to or read back from the body of one entity:
// the values compared every run. The collider and joint descriptions, read
// only to compare against the components, live apart (KnownCold) so the walk
// over every body stays on a few cache lines per entity.
// A collider's settings held beside its shapes, as the components give them.
struct ColliderSettings {
  bool sensor = false;
  float density = 1.0f;
  float friction = 0.5f;
  CombineRule friction_combine = CombineRule::Average;
  float restitution = 0.0f;
  CombineRule restitution_combine = CombineRule::Average;
  CollisionGroups groups;
  bool active_events = false;
  friend bool operator==(const ColliderSettings&, const ColliderSettings&) = default;
};

struct Known {
  BodyType type = BodyType::Dynamic;
  // The pushed collider at a glance: whether there is one, its settings, and
  // whether its shapes were found equal to the entity's at the last run (so
  // they need no comparing while the Collider component goes unwritten).
  bool has_collider = false;
  bool shapes_synced = false;
  ColliderSettings settings;
  bool has_transform = false;
  bool locked = false;
  bool ccd = false;
  bool has_joint = false;
  glm::vec3 translation{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float angle = 0.0f;  // the body's angle as last pushed or read back
  glm::vec3 scale{1.0f};
  Velocity velocity;
};

struct KnownCold {
  std::optional<ColliderDesc> collider;
  Entity joint_parent;
  JointDesc joint;
};

// The Known of every entity with a body, by entity index. Which entries exist
// (and their bodies' kinds) is kept in a small array of its own, so the pass
// over every entry looking for bodies to drop reads little.
class KnownTable {
 public:
  Known* find(Entity e) {
    if (e.index >= tags_.size()) return nullptr;
    const Tag& t = tags_[e.index];
    return t.present && t.generation == e.generation ? &known_[e.index] : nullptr;
  }
  bool contains(Entity e) { return find(e) != nullptr; }
  // Asks for e's entry ahead of use: walks in storage order reach the table,
  // indexed by entity, at scattered places.
  void prefetch(Entity e) const {
    if (e.index < known_.size()) __builtin_prefetch(&known_[e.index]);
  }
  // The cold half of an entry that exists.
  KnownCold& cold(Entity e) { return cold_[e.index]; }
  void emplace(Entity e, Known known, KnownCold cold) {
    if (e.index >= tags_.size()) {
      tags_.resize(e.index + 1);
      known_.resize(e.index + 1);
      cold_.resize(e.index + 1);
    }
    tags_[e.index] = Tag{e.generation, known.type, true};
    known_[e.index] = std::move(known);
    cold_[e.index] = std::move(cold);
  }
  void erase(Entity e) {
    if (find(e) != nullptr) {
      known_[e.index] = Known{};
      cold_[e.index] = KnownCold{};
      tags_[e.index].present = false;
    }
  }
  // Calls f(entity, kind of its body) for every entry, in entity index order.
  template <typename F>
  void for_each_kind(F&& f) {
    for (std::uint32_t i = 0; i < tags_.size(); ++i) {
      if (tags_[i].present) f(Entity{i, tags_[i].generation}, tags_[i].type);
    }
  }

 private:
  struct Tag {
    std::uint32_t generation = 0;
    BodyType type = BodyType::Dynamic;
    bool present = false;
  };
  std::vector<Tag> tags_;
  std::vector<Known> known_;
  std::vector<KnownCold> cold_;
};

struct SyncState {
  KnownTable known;
  ecs::Tick seen = 0;  // the change tick of the last run: later writes carry a later tick
  std::vector<CollisionEvent> events;  // the step's events, drained into storage kept from run to run
  std::vector<Entity> bodies;  // this run's entities with a body
  std::unordered_set<std::uint64_t> refused;  // entities whose body description was refused (logged once)
  glm::vec2 gravity{0.0f};
  bool bad_timestep_logged = false;
};

}  // namespace detail

namespace {

using detail::ColliderSettings;
using detail::Known;
using detail::KnownCold;

// The turn about z: the first angle of the rotation taken apart in the order z, y, x.
float z_angle(const glm::quat& q) {
  return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

glm::quat z_rotation(float angle) { return glm::quat(std::cos(angle * 0.5f), 0.0f, 0.0f, std::sin(angle * 0.5f)); }

// Finds one component type for entities met in the order of a storage walk.
// Entities given the same components together sit in the same order in each
// storage, so the slot after the last one found is tried first; the sparse
// look-up is the fallback.
template <typename T>
class Cursor {
 public:
  explicit Cursor(const World& w) : storage_(w.find_storage<T>()) {}
  std::uint32_t slot(Entity e) {
    if (!storage_) return ecs::StorageBase::kNone;
    if (next_ < storage_->slots() && storage_->entity_at(next_) == e) return next_++;
    const std::uint32_t found = storage_->slot_of(e);
    if (found != ecs::StorageBase::kNone) next_ = found + 1;
    return found;
  }
  const T* get(Entity e) {
    const std::uint32_t s = slot(e);
    return s == ecs::StorageBase::kNone ? nullptr : &storage_->at(s);
  }
  bool has(Entity e) { return slot(e) != ecs::StorageBase::kNone; }
  ecs::ComponentStorage<T>* storage() const { return storage_; }

 private:
  ecs::ComponentStorage<T>* storage_;
  std::uint32_t next_ = 0;
};

// The components the push reads, one cursor each.
struct PushCursors {
  explicit PushCursors(const World& w)
      : transform(w), velocity(w), collider(w), sensor(w), mass(w), friction(w), restitution(w), groups(w),
        active(w), locked(w), ccd(w), impulse(w) {}
  Cursor<Transform> transform;
  Cursor<Velocity> velocity;
  Cursor<Collider> collider;
  Cursor<Sensor> sensor;
  Cursor<ColliderMassProperties> mass;
  Cursor<Friction> friction;
  Cursor<Restitution> restitution;
  Cursor<CollisionGroups> groups;
  Cursor<ActiveEvents> active;
  Cursor<LockedAxes> locked;
  Cursor<Ccd> ccd;
  Cursor<ExternalImpulse> impulse;
};

std::optional<ColliderDesc> collider_of(const World& w, Entity e) {
  const Collider* c = w.try_get<Collider>(e);
  if (!c) return std::nullopt;
  ColliderDesc d;
  d.shapes = c->shapes;
  d.sensor = w.has<Sensor>(e);
  if (const auto* m = w.try_get<ColliderMassProperties>(e)) d.density = m->density;
  if (const auto* f = w.try_get<Friction>(e)) d.friction = f->coefficient, d.friction_combine = f->combine_rule;
  if (const auto* r = w.try_get<Restitution>(e)) d.restitution = r->coefficient, d.restitution_combine = r->combine_rule;
  if (const auto* g = w.try_get<CollisionGroups>(e)) d.groups = *g;
  if (const auto* a = w.try_get<ActiveEvents>(e)) d.active_events = a->collision_events;
  return d;
}

detail::ColliderSettings settings_of(const ColliderDesc& d) {
  return {d.sensor, d.density, d.friction, d.friction_combine, d.restitution, d.restitution_combine, d.groups,
          d.active_events};
}

// Keeps the glance at the pushed collider in step with `cold`.
void mirror(Known& k, const KnownCold& cold) {
  k.has_collider = cold.collider.has_value();
  k.shapes_synced = true;
  k.settings = cold.collider ? settings_of(*cold.collider) : detail::ColliderSettings{};
}

// True when the collider components surely still describe what was pushed,
// read from the glance in `k` and the Collider's change tick: the shapes are
// not compared. False means "compare in full".
bool collider_surely_unchanged(PushCursors& c, Entity e, const Known& k, ecs::Tick seen) {
  const std::uint32_t slot = c.collider.slot(e);
  const bool has = slot != ecs::StorageBase::kNone;
  if (!has || !k.has_collider) return !has && !k.has_collider;
  if (!k.shapes_synced || c.collider.storage()->changed_at(slot) > seen) return false;
  const ColliderSettings& t = k.settings;
  if (t.sensor != c.sensor.has(e)) return false;
  const auto* m = c.mass.get(e);
  if (t.density != (m ? m->density : 1.0f)) return false;
  const auto* f = c.friction.get(e);
  if (t.friction != (f ? f->coefficient : Friction{}.coefficient) ||
      t.friction_combine != (f ? f->combine_rule : Friction{}.combine_rule))
    return false;
  const auto* r = c.restitution.get(e);
  if (t.restitution != (r ? r->coefficient : Restitution{}.coefficient) ||
      t.restitution_combine != (r ? r->combine_rule : Restitution{}.combine_rule))
    return false;
  const auto* g = c.groups.get(e);
  if (t.groups != (g ? *g : CollisionGroups{})) return false;
  const auto* a = c.active.get(e);
  return t.active_events == (a ? a->collision_events : false);
}

// True when the entity's collider components still describe `known` (no allocation).
bool collider_unchanged(const World& w, Entity e, const std::optional<ColliderDesc>& known) {
  const Collider* c = w.try_get<Collider>(e);
  if (!c || !known) return !c && !known;
  const ColliderDesc& k = *known;
  if (k.shapes != c->shapes || k.sensor != w.has<Sensor>(e)) return false;
  const auto* m = w.try_get<ColliderMassProperties>(e);
  if (k.density != (m ? m->density : 1.0f)) return false;
  const auto* f = w.try_get<Friction>(e);
  if (k.friction != (f ? f->coefficient : Friction{}.coefficient) ||
      k.friction_combine != (f ? f->combine_rule : Friction{}.combine_rule))
    return false;
  const auto* r = w.try_get<Restitution>(e);
  if (k.restitution != (r ? r->coefficient : Restitution{}.coefficient) ||
      k.restitution_combine != (r ? r->combine_rule : Restitution{}.combine_rule))
    return false;
  const auto* g = w.try_get<CollisionGroups>(e);
  if (k.groups != (g ? *g : CollisionGroups{})) return false;
  const auto* a = w.try_get<ActiveEvents>(e);
  return k.active_events == (a ? a->collision_events : false);
}

BodyType type_of(const World& w, Entity e) {
  const RigidBody* rb = w.try_get<RigidBody>(e);
  return rb ? rb->type : BodyType::Fixed;
}

bool locked_of(const World& w, Entity e) {
  const LockedAxes* l = w.try_get<LockedAxes>(e);
  return l && l->rotation_locked;
}

bool ccd_of(const World& w, Entity e) {
  const Ccd* c = w.try_get<Ccd>(e);
  return c && c->enabled;
}

template <typename C>
void collect(const World& w, std::vector<Entity>& out, bool skip_rigid_bodies) {
  const auto* s = w.find_storage<C>();
  if (!s) return;
  for (Entity e : s->dense_entities()) {
    if (e.is_null()) continue;
    if (skip_rigid_bodies && w.has<RigidBody>(e)) continue;
    out.push_back(e);
  }
}

void add_entity(World& w, PhysicsWorld& pw, detail::SyncState& sync, Entity e) {
  Known k;
  KnownCold cold;
  k.type = type_of(w, e);
  cold.collider = collider_of(w, e);
  k.locked = locked_of(w, e);
  k.ccd = ccd_of(w, e);
  BodyDesc desc;
  desc.type = k.type;
  if (const Transform* t = w.try_get<Transform>(e)) {
    k.has_transform = true;
    k.translation = t->translation;
    k.rotation = t->rotation;
    k.scale = t->scale;
    desc.position = glm::vec2(t->translation);
    desc.angle = z_angle(t->rotation);
    k.angle = desc.angle;
    desc.scale = glm::vec2(t->scale);
  }
  if (const Velocity* v = w.try_get<Velocity>(e)) {
    k.velocity = *v;
    desc.linear_velocity = v->linvel;
    desc.angular_velocity = v->angvel;
  }
  desc.locked_rotation = k.locked;
  desc.ccd = k.ccd;
  desc.collider = cold.collider;
  // A refused description is tried again every run (the game may mend it) but logged once.
  if (std::string why = body_desc_error(desc); !why.empty()) {
    if (sync.refused.insert(e.to_bits()).second)
      spdlog::error("physics: entity {} gets no body: {}", ecs::to_string(e), why);
    return;
  }
  if (!pw.add_body(e.to_bits(), desc)) return;
  sync.refused.erase(e.to_bits());
  mirror(k, cold);
  sync.known.emplace(e, std::move(k), std::move(cold));
}

void push_changes(World& w, PhysicsWorld& pw, PushCursors& c, Entity e, Known& k, detail::KnownTable& table,
                  ecs::Tick seen) {
  const std::uint64_t id = e.to_bits();
  if (const Transform* t = c.transform.get(e)) {
    if (!k.has_transform || t->translation != k.translation || t->rotation != k.rotation) {
      const float angle = z_angle(t->rotation);
      if (pw.set_transform(id, glm::vec2(t->translation), angle)) {
        k.translation = t->translation;
        k.rotation = t->rotation;
        k.angle = angle;
      }
    }
    if (!k.has_transform || t->scale != k.scale) {
      if (pw.set_scale(id, glm::vec2(t->scale))) k.scale = t->scale;
    }
    k.has_transform = true;
  }
  if (const Velocity* v = c.velocity.get(e); v && *v != k.velocity) {
    if (pw.set_velocity(id, v->linvel, v->angvel)) k.velocity = *v;
  }
  if (!collider_surely_unchanged(c, e, k, seen)) {
    KnownCold& cold = table.cold(e);
    if (collider_unchanged(w, e, cold.collider)) {
      k.shapes_synced = true;
    } else if (std::optional<ColliderDesc> desc = collider_of(w, e); pw.set_collider(id, desc)) {
      cold.collider = std::move(desc);
      mirror(k, cold);
    } else {
      k.shapes_synced = false;  // refused: compared in full, and tried again, next run
    }
  }
  const LockedAxes* l = c.locked.get(e);
  if (const bool locked = l && l->rotation_locked; locked != k.locked) {
    pw.set_locked_rotation(id, locked);
    k.locked = locked;
  }
  const Ccd* cc = c.ccd.get(e);
  if (const bool ccd = cc && cc->enabled; ccd != k.ccd) {
    pw.set_ccd(id, ccd);
    k.ccd = ccd;
  }
}

void sync_joint(World& w, PhysicsWorld& pw, detail::SyncState& sync, Entity e, Known& k) {
  const std::uint64_t id = e.to_bits();
  const ImpulseJoint* j = w.try_get<ImpulseJoint>(e);
  if (!j) {
    if (k.has_joint) pw.remove_joint(id);
    k.has_joint = false;
    return;
  }
  // A joint made before its parent had a body is made again once it has one.
  const bool parent_waiting = k.has_joint && !pw.joint_attached(id) && w.alive(j->parent) &&
                              sync.known.contains(j->parent);
  KnownCold& cold = sync.known.cold(e);
  if (k.has_joint && (j->parent != cold.joint_parent || j->data.parent_anchor != cold.joint.parent_anchor ||
                      j->data.child_anchor != cold.joint.child_anchor || parent_waiting)) {
    pw.remove_joint(id);
    k.has_joint = false;
  }
  if (!k.has_joint) {
    if (pw.add_joint(id, j->parent.to_bits(), j->data)) {
      k.has_joint = true;
      cold.joint_parent = j->parent;
      cold.joint = j->data;
    }
    return;
  }
  if (j->data.motor != cold.joint.motor && pw.set_motor(id, j->data.motor)) cold.joint.motor = j->data.motor;
}

// The components the read-back writes, one cursor each.
struct ReadCursors {
  explicit ReadCursors(const World& w) : transform(w), velocity(w) {}
  Cursor<Transform> transform;
  Cursor<Velocity> velocity;
};

void read_back(World& w, const PhysicsWorld& pw, ReadCursors& c, Entity e, Known& k) {
  if (k.type == BodyType::Fixed) return;
  const std::optional<BodyState> s = pw.body_state(e.to_bits());
  if (!s) return;
  if (const std::uint32_t slot = c.transform.slot(e); slot != ecs::StorageBase::kNone) {
    auto& transforms = *c.transform.storage();
    const Transform* t = &transforms.at(slot);
    const glm::vec3 translation(s->position, t->translation.z);
    const bool moved = translation != t->translation;
    // A body that did not turn keeps the game's own quaternion.
    const bool turned = !k.locked && s->angle != k.angle;
    if (moved || turned) {
      transforms.mark_changed(slot, w.change_tick());
      Transform& out = transforms.at(slot);
      out.translation = translation;
      if (turned) out.rotation = z_rotation(s->angle);
      k.translation = out.translation;
      k.rotation = out.rotation;
    }
    k.angle = s->angle;
  }
  if (const std::uint32_t slot = c.velocity.slot(e); slot != ecs::StorageBase::kNone) {
    auto& velocities = *c.velocity.storage();
    const Velocity now{s->linear_velocity, s->angular_velocity};
    if (now != velocities.at(slot)) {
      velocities.mark_changed(slot, w.change_tick());
      velocities.at(slot) = now;
    }
    k.velocity = now;
  }
}

}  // namespace

std::string to_string(const EntityCollisionEvent& event) {
  std::string flags;
  if (event.sensor) flags = "SENSOR";
  if (event.removed) flags += flags.empty() ? "REMOVED" : " | REMOVED";
  if (flags.empty()) flags = "none";
  return std::string(event.started() ? "Started(" : "Stopped(") + ecs::to_string(event.first) + ", " +
         ecs::to_string(event.second) + ", " + flags + ")";
}

PhysicsContext::PhysicsContext() : sync(std::make_unique<detail::SyncState>()) {}
PhysicsContext::~PhysicsContext() = default;
PhysicsContext::PhysicsContext(PhysicsContext&&) noexcept = default;
PhysicsContext& PhysicsContext::operator=(PhysicsContext&&) noexcept = default;

void physics_step_system(World& w) {
  PhysicsContext& ctx = w.resource_mut<PhysicsContext>();
  const PhysicsConfig& cfg = w.resource<PhysicsConfig>();
  PhysicsWorld& pw = ctx.world;
  detail::SyncState& sync = *ctx.sync;
  const ecs::Tick now = w.change_tick();

  // 1. Bodies whose entity is gone, or whose kind changed.
  sync.known.for_each_kind([&](Entity e, BodyType type) {
    if (!w.alive(e)) {
      pw.remove_body(e.to_bits());
      sync.known.erase(e);
      return;
    }
    const RigidBody* rb = w.try_get<RigidBody>(e);
    const bool keep = (rb || w.has<Collider>(e)) && (rb ? rb->type : BodyType::Fixed) == type;
    if (keep) return;
    pw.remove_body(e.to_bits());
    sync.known.erase(e);
  });

  std::erase_if(sync.refused, [&](std::uint64_t bits) { return !w.alive(Entity::from_bits(bits)); });

  // 2. New bodies and the game's writes.
  sync.bodies.clear();
  collect<RigidBody>(w, sync.bodies, false);
  collect<Collider>(w, sync.bodies, true);
  PushCursors cursors(w);
  bool any_joint = false;
  constexpr std::size_t kAhead = 8;
  for (std::size_t i = 0; i < sync.bodies.size(); ++i) {
    if (i + kAhead < sync.bodies.size()) sync.known.prefetch(sync.bodies[i + kAhead]);
    const Entity e = sync.bodies[i];
    if (Known* k = sync.known.find(e)) {
      push_changes(w, pw, cursors, e, *k, sync.known, sync.seen);
      any_joint = any_joint || k->has_joint;
    } else {
      add_entity(w, pw, sync, e);
    }
    if (const ExternalImpulse* imp = cursors.impulse.get(e);
        imp && (imp->impulse != glm::vec2(0.0f) || imp->torque_impulse != 0.0f)) {
      if (sync.known.contains(e)) pw.apply_impulse(e.to_bits(), imp->impulse, imp->torque_impulse);
      w.get_mut<ExternalImpulse>(e) = ExternalImpulse{};
    }
  }
  // Joints: with no ImpulseJoint anywhere and none made, there is nothing to do.
  const auto* joint_storage = w.find_storage<ImpulseJoint>();
  if (any_joint || (joint_storage && joint_storage->size() > 0)) {
    for (Entity e : sync.bodies) {
      if (Known* k = sync.known.find(e)) sync_joint(w, pw, sync, e, *k);
    }
  }

  // 3. The step.
  if (cfg.gravity != sync.gravity) {
    pw.set_gravity(cfg.gravity);
    sync.gravity = pw.gravity();
  }
  pw.set_active(cfg.physics_pipeline_active);
  const int substeps = std::max(1, cfg.timestep_mode.substeps);
  const float dt = cfg.timestep_mode.dt / static_cast<float>(substeps);
  if (cfg.physics_pipeline_active) {
    if (std::isfinite(dt) && dt > 0.0f) {
      pw.set_timestep(dt);
      for (int i = 0; i < substeps; ++i) pw.step();
      sync.bad_timestep_logged = false;
    } else if (!sync.bad_timestep_logged) {
      spdlog::error("physics: time step {} s in {} substeps is not a positive finite time; not stepping",
                    cfg.timestep_mode.dt, cfg.timestep_mode.substeps);
      sync.bad_timestep_logged = true;
    }
  }

  // 4. Read back.
  ReadCursors read_cursors(w);
  for (std::size_t i = 0; i < sync.bodies.size(); ++i) {
    if (i + kAhead < sync.bodies.size()) {
      sync.known.prefetch(sync.bodies[i + kAhead]);
      pw.prefetch(sync.bodies[i + kAhead].to_bits());
    }
    const Entity e = sync.bodies[i];
    if (Known* k = sync.known.find(e)) read_back(w, pw, read_cursors, e, *k);
  }

  // 5. Events.
  std::vector<CollisionEvent>& events = sync.events;
  pw.drain_events_into(events);
  if (!events.empty()) {
    auto& out = w.resource_mut<ecs::Events<EntityCollisionEvent>>();
    for (const CollisionEvent& e : events)
      out.send(EntityCollisionEvent{e.kind, Entity::from_bits(e.first), Entity::from_bits(e.second), e.sensor, e.removed});
  }

  // The next run trusts an unwritten Collider: every write from here on must
  // carry a tick later than this run's, even one made by the very next system.
  sync.seen = now;
  w.increment_change_tick();
}

void PhysicsPlugin::build(app::App& app) const {
  app.init_resource<PhysicsConfig>();
  app.insert_resource(PhysicsContext{});
  app.add_event<EntityCollisionEvent>();
  app.add_systems(app::FixedUpdate, ecs::system(physics_step_system, "physics_step_system"));
}

}  // namespace engine::physics
