// The sprite sheets of the pickups dropped by destroyed mobs.
//
// `ConsumableAssets` holds five sheets (".layout" frame grid and ".image"),
// declared in the order health_wrench, money3, money1, armor,
// gain_projectiles (keys usually in "consumable_assets.assets.ron").
// `get_texture_atlas_layout` / `get_image` give the sheet of a
// `ConsumableType`, by name: every kind has its own sheet.
#pragma once

#include <string_view>
#include <tuple>

#include "engine/asset_collections/collection.hpp"
#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/atlas.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::assets {

using ImageHandle = engine::assets::Handle<engine::render::Image>;
using LayoutHandle = engine::assets::Handle<engine::render::AtlasLayout>;

struct ConsumableAssets {
  LayoutHandle health_wrench_layout;
  ImageHandle health_wrench_image;
  LayoutHandle money3_layout;
  ImageHandle money3_image;
  LayoutHandle money1_layout;
  ImageHandle money1_image;
  LayoutHandle armor_layout;
  ImageHandle armor_image;
  LayoutHandle gain_projectiles_layout;
  ImageHandle gain_projectiles_image;

  LayoutHandle get_texture_atlas_layout(zephyrion_interface::spawnable::ConsumableType type) const;
  ImageHandle get_image(zephyrion_interface::spawnable::ConsumableType type) const;
};

}  // namespace zephyrion::assets

template <>
struct engine::assets::Collection<zephyrion::assets::ConsumableAssets> {
  using C = zephyrion::assets::ConsumableAssets;
  static constexpr std::string_view name = "ConsumableAssets";
  static constexpr auto fields = std::tuple{
      key("health_wrench.layout", &C::health_wrench_layout),
      key("health_wrench.image", &C::health_wrench_image),
      key("money3.layout", &C::money3_layout),
      key("money3.image", &C::money3_image),
      key("money1.layout", &C::money1_layout),
      key("money1.image", &C::money1_image),
      key("armor.layout", &C::armor_layout),
      key("armor.image", &C::armor_image),
      key("gain_projectiles.layout", &C::gain_projectiles_layout),
      key("gain_projectiles.image", &C::gain_projectiles_image),
  };
};
