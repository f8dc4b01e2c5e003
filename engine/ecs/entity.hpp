// Entity ids with generations.
//
// An entity is an index into the world's entity table plus the generation of
// that slot. When an entity is despawned its slot's generation is bumped, so an
// old id (kept in an event or a joint) never matches a later entity that reuses
// the slot. `Entity{}` is the null entity and is never alive.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine::ecs {

struct Entity {
  std::uint32_t index = UINT32_MAX;
  std::uint32_t generation = 0;

  static constexpr Entity null() noexcept { return {}; }
  constexpr bool is_null() const noexcept { return index == UINT32_MAX; }
  constexpr std::uint64_t to_bits() const noexcept {
    return (std::uint64_t{generation} << 32) | index;
  }
  static constexpr Entity from_bits(std::uint64_t bits) noexcept {
    return {static_cast<std::uint32_t>(bits), static_cast<std::uint32_t>(bits >> 32)};
  }
  friend constexpr bool operator==(Entity, Entity) noexcept = default;
  friend constexpr auto operator<=>(Entity a, Entity b) noexcept { return a.to_bits() <=> b.to_bits(); }
};

// "12v3": index 12, generation 3.
std::string to_string(Entity entity);

}  // namespace engine::ecs

template <>
struct std::hash<engine::ecs::Entity> {
  std::size_t operator()(engine::ecs::Entity e) const noexcept {
    return std::hash<std::uint64_t>{}(e.to_bits());
  }
};
