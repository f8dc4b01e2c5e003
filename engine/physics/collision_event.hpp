// A collision event: two colliders started or stopped touching (solid
// contact) or overlapping (when one of them is a sensor).
//
// There is one Started and one Stopped event per pair of colliders, however
// many shapes of a compound collider take part. Events are reported only when
// at least one of the two colliders has active events. `removed` is set on the
// Stopped event sent because one of the two bodies or its collider was removed.
#pragma once

#include <cstdint>

namespace engine::physics {

using BodyId = std::uint64_t;

struct CollisionEvent {
  enum class Kind { Started, Stopped };

  Kind kind = Kind::Started;
  BodyId first = 0;
  BodyId second = 0;
  bool sensor = false;
  bool removed = false;

  bool started() const { return kind == Kind::Started; }
  bool stopped() const { return kind == Kind::Stopped; }
  // True when the event names both ids, in either order.
  bool involves(BodyId a, BodyId b) const { return (first == a && second == b) || (first == b && second == a); }

  friend bool operator==(const CollisionEvent&, const CollisionEvent&) = default;
};

}  // namespace engine::physics
