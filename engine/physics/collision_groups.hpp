// 32-bit collision groups of a collider.
//
// Each collider has a set of group memberships and a filter, both 32-bit masks
// (bit 0 is the first group). Two colliders interact (touch, bounce, or report a
// sensor overlap) only when each one's memberships share a bit with the other's
// filter. The default, "no groups set", is every bit in both masks.
#pragma once

#include <cstdint>

namespace engine::physics {

struct CollisionGroups {
  static constexpr std::uint32_t kAll = 0xFFFFFFFFu;

  std::uint32_t memberships = kAll;
  std::uint32_t filter = kAll;

  friend bool operator==(const CollisionGroups&, const CollisionGroups&) = default;
};

// True when colliders with groups a and b interact.
constexpr bool groups_interact(const CollisionGroups& a, const CollisionGroups& b) {
  return (a.memberships & b.filter) != 0 && (b.memberships & a.filter) != 0;
}

}  // namespace engine::physics
