// The physics body shared by mobs and mob segments.
//
// The collider is one compound of boxes, one per `ColliderData`: half extents
// as the data give them, at the data's offset and angle (the sprite scale
// applies through the transform). Every mob and segment bounces fully
// (restitution 1.0, the larger coefficient wins), has friction 1.0
// (averaged), belongs to groups 0 and 6 and meets everything but group 1, so it
// passes the barriers built for spawnables to cross.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/physics/components.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::mob {

inline constexpr std::uint32_t kMobCollisionMemberships = 0x41;
inline constexpr std::uint32_t kMobCollisionFilter = 0xFFFFFFFD;

engine::physics::Collider mob_collider(const std::vector<zephyrion_interface::spawnable::ColliderData>& colliders);

inline engine::physics::Friction mob_friction() { return {1.0f, engine::physics::CombineRule::Average}; }
inline engine::physics::Restitution mob_restitution() { return {1.0f, engine::physics::CombineRule::Max}; }
inline engine::physics::CollisionGroups mob_collision_groups() {
  return {kMobCollisionMemberships, kMobCollisionFilter};
}

// Logs the missing key and stops the game: throws std::out_of_range
// "no entry found for key". `what` says which lookup failed.
[[noreturn]] void stop_on_missing_entry(const std::string& what);

}  // namespace zephyrion::spawnable::mob
