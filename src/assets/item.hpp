// The sprite sheet of the item pickups.
//
// `ItemAssets` holds one placeholder sheet, keys "item_placeholder.layout"
// and "item_placeholder.image" (usually in "item_assets.assets.ron"). Every
// item kind is drawn with it; readers copy the two fields.
#pragma once

#include <string_view>
#include <tuple>

#include "engine/asset_collections/collection.hpp"
#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/atlas.hpp"

namespace zephyrion::assets {

struct ItemAssets {
  engine::assets::Handle<engine::render::AtlasLayout> item_placeholder_layout;
  engine::assets::Handle<engine::render::Image> item_placeholder_image;
};

}  // namespace zephyrion::assets

template <>
struct engine::assets::Collection<zephyrion::assets::ItemAssets> {
  using C = zephyrion::assets::ItemAssets;
  static constexpr std::string_view name = "ItemAssets";
  static constexpr auto fields = std::tuple{
      key("item_placeholder.layout", &C::item_placeholder_layout),
      key("item_placeholder.image", &C::item_placeholder_image),
  };
};
