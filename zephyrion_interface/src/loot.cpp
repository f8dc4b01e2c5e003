/*
 * Turns loot rolls into spawn events: roll_loot_drops decides what drops, and the callbacks add
 * the position and send each event at once, keeping list order within each writer.
 */
#include "zephyrion_interface/src/loot.hpp"

#include <spdlog/spdlog.h>

#include "engine/random/random.hpp"

namespace zephyrion_interface::loot {

void LootDropsResource::spawn_loot_drops(
    DropListType list,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnConsumableEvent>& consumables,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnItemEvent>& items, glm::vec2 position) const {
  // Only logs, to name the list; the exception comes from the lookup in roll_loot_drops, before
  // any callback runs, so no event is sent.
  if (!drops.contains(list)) {
    spdlog::error("no entry found for key: the loot list {}",
                  drop_list_type_names[static_cast<std::size_t>(list)]);
  }
  roll_loot_drops(
      *this, list, engine::random::thread_rng(),
      [&](zephyrion_interface::spawnable::ConsumableType kind) {
        zephyrion_interface::spawnable::SpawnConsumableEvent event{};
        event.consumable_type = kind;
        event.position = position;
        consumables.send(event);
      },
      [&](zephyrion_interface::spawnable::ItemType kind) {
        zephyrion_interface::spawnable::SpawnItemEvent event{};
        event.item_type = kind;
        event.position = position;
        items.send(event);
      });
}

}  // namespace zephyrion_interface::loot
