// Health of players, mobs and mob segments.
#pragma once

#include <cstdint>

#include "engine/ecs/entity.hpp"

namespace zephyrion_interface::health {

// `damage` dealt to `target` (a player, a mob or a mob segment).
struct DamageDealtEvent {
  std::uint32_t damage = 0;
  engine::ecs::Entity target;
};

}  // namespace zephyrion_interface::health
