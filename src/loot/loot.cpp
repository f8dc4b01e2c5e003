/*
 * Parses loot texts into the shared resource in two layers: parse_loot_drops returns a failure as
 * a value, while load_loot_drops feeds it the embedded text and turns a failure into an exception.
 */
#include "src/loot/loot.hpp"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "embedded/loot/data/loot_drops.ron.hpp"
#include "engine/ron/reader.hpp"

namespace zephyrion::loot {

engine::ron::Expected<zephyrion_interface::loot::LootDropsResource, std::string> parse_loot_drops(std::string_view text) {
  return engine::ron::parse_resource<zephyrion_interface::loot::LootDropsResource>(text, "LootDropsResource", loot_drops_file);
}

zephyrion_interface::loot::LootDropsResource load_loot_drops() {
  auto result = parse_loot_drops(zephyrion::embedded::loot_data_loot_drops_ron);
  if (!result) throw std::runtime_error(result.error());
  return std::move(result).value();
}

}  // namespace zephyrion::loot
