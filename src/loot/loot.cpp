#include "src/loot/loot.hpp"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "embedded/loot/data/loot_drops.ron.hpp"
#include "engine/random/random.hpp"
#include "engine/ron/reader.hpp"

namespace zephyrion::loot {

engine::ron::Expected<LootDropsResource, std::string> parse_loot_drops(std::string_view text) {
  return engine::ron::parse_resource<LootDropsResource>(text, "LootDropsResource", loot_drops_file);
}

void LootDropsResource::spawn_loot_drops(
    consumable::DropListType list,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnConsumableEvent>& consumables,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnItemEvent>& items, glm::vec2 position) const {
  if (!drops.contains(list)) {
    spdlog::error("no entry found for key: the loot list {}",
                  consumable::drop_list_type_names[static_cast<std::size_t>(list)]);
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

LootDropsResource load_loot_drops() {
  auto result = parse_loot_drops(zephyrion::embedded::loot_data_loot_drops_ron);
  if (!result) throw std::runtime_error(result.error());
  return std::move(result).value();
}

}  // namespace zephyrion::loot
