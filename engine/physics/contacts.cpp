// Solid contacts: the solver's contact callbacks turned into collision events,
// contact filtering by collision groups, and friction and restitution mixed
// by each pair's combine rules. A pair counts its touching shapes, so a
// compound collider starts and stops touching once. When a collider is rebuilt
// (new scale or description) its ended contacts are suspended, and the next
// step decides whether they really stopped.
#include "engine/physics/world_state.hpp"

namespace engine::physics::detail {

void WorldState::emit(CollisionEvent::Kind kind, const BodyRecord& a, const BodyRecord& b, bool sensor, bool removed) {
  if (!events_enabled(a) && !events_enabled(b)) return;
  events.push_back(CollisionEvent{kind, a.id, b.id, sensor, removed});
}

void WorldState::begin_contact(b2Contact* c) {
  BodyRecord* a = record_of(c->GetFixtureA());
  BodyRecord* b = record_of(c->GetFixtureB());
  const PairKey key = make_key(a->id, b->id);
  if (touching[key]++ != 0) return;
  if (suspended.erase(key) != 0) return;  // still touching after a rebuild: no new event
  emit(CollisionEvent::Kind::Started, *a, *b, is_sensor(*a) || is_sensor(*b), false);
}

void WorldState::end_contact(b2Contact* c) {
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
void WorldState::settle_suspended(std::optional<BodyId> only, bool removed) {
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

void WorldState::pre_solve(b2Contact* c) {
  const BodyRecord* a = record_of(c->GetFixtureA());
  const BodyRecord* b = record_of(c->GetFixtureB());
  if (!a->collider || !b->collider) return;
  const ColliderDesc& ca = *a->collider;
  const ColliderDesc& cb = *b->collider;
  c->SetFriction(combine_pair(ca.friction, ca.friction_combine, cb.friction, cb.friction_combine));
  c->SetRestitution(combine_pair(ca.restitution, ca.restitution_combine, cb.restitution, cb.restitution_combine));
}

bool WorldState::should_collide(b2Fixture* fa, b2Fixture* fb) const {
  const BodyRecord* a = record_of(fa);
  const BodyRecord* b = record_of(fb);
  const CollisionGroups ga = a->collider ? a->collider->groups : CollisionGroups{};
  const CollisionGroups gb = b->collider ? b->collider->groups : CollisionGroups{};
  return groups_interact(ga, gb);
}

void Callbacks::BeginContact(b2Contact* contact) { impl_.begin_contact(contact); }
void Callbacks::EndContact(b2Contact* contact) { impl_.end_contact(contact); }
void Callbacks::PreSolve(b2Contact* contact, const b2Manifold*) { impl_.pre_solve(contact); }
bool Callbacks::ShouldCollide(b2Fixture* a, b2Fixture* b) { return impl_.should_collide(a, b); }

}  // namespace engine::physics::detail
