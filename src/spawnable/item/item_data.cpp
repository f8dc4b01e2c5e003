/*
 * Parses item text into `ItemResource` and exposes the embedded default; errors use the label
 * "ItemsResource", which differs from the type's name.
 */
#include "src/spawnable/item/item_data.hpp"

#include "embedded/spawnable/item/items.ron.hpp"
#include "engine/ron/reader.hpp"

namespace zephyrion::spawnable::item {

engine::ron::Expected<ItemResource, std::string> parse_items(std::string_view text) {
  return engine::ron::parse_resource<ItemResource>(text, "ItemsResource", "items.ron");
}

std::string_view built_in_items_text() noexcept { return zephyrion::embedded::spawnable_item_items_ron; }

}  // namespace zephyrion::spawnable::item
