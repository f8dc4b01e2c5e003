// Items: the rarer pickups that change a player for good (the boss drop's
// `EnhancedPlating`).
//
// - `ItemComponent`: marks an item entity; the collision sorting turns a
//   player's overlap with it into `PlayerToItemIntersection`.
// - `SpawnItemEvent`: asks the item spawner for one item of `item_type` at
//   the world position `position`.
#pragma once

#include <glm/vec2.hpp>

#include "zephyrion_interface/src/spawnable/kinds.hpp"

namespace zephyrion_interface::spawnable {

struct ItemComponent {};

struct SpawnItemEvent {
  ItemType item_type = ItemType::EnhancedPlating;
  glm::vec2 position{0.0f};
};

}  // namespace zephyrion_interface::spawnable
