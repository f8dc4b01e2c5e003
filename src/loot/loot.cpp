#include "src/loot/loot.hpp"

#include <stdexcept>

#include "embedded/loot/data/loot_drops.ron.hpp"
#include "engine/ron/reader.hpp"

namespace zephyrion::loot {

engine::ron::Expected<LootDropsResource, std::string> parse_loot_drops(std::string_view text) {
  return engine::ron::parse_resource<LootDropsResource>(text, "LootDropsResource", loot_drops_file);
}

LootDropsResource load_loot_drops() {
  auto result = parse_loot_drops(zephyrion::embedded::loot_data_loot_drops_ron);
  if (!result) throw std::runtime_error(result.error());
  return std::move(result).value();
}

}  // namespace zephyrion::loot
