// The sprite sheets of the blasts and bullets.
//
// `ProjectileAssets` holds five sheets, each a frame grid (".layout") and the
// image it cuts (".image"), keys usually in "projectile_assets.assets.ron":
// ally_blast, enemy_blast, neutral_blast, ally_bullet, enemy_bullet.
// `get_texture_atlas_layout` / `get_image` give the sheet of a
// `ProjectileType` (kind and faction); the two always come from one sheet.
// There is no neutral bullet sheet (nothing fires one): both lookups give a
// null handle for `Bullet(Neutral)`, which draws nothing.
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

struct ProjectileAssets {
  LayoutHandle ally_blast_layout;
  ImageHandle ally_blast_image;
  LayoutHandle enemy_blast_layout;
  ImageHandle enemy_blast_image;
  LayoutHandle neutral_blast_layout;
  ImageHandle neutral_blast_image;
  LayoutHandle ally_bullet_layout;
  ImageHandle ally_bullet_image;
  LayoutHandle enemy_bullet_layout;
  ImageHandle enemy_bullet_image;

  LayoutHandle get_texture_atlas_layout(zephyrion_interface::spawnable::ProjectileType type) const;
  ImageHandle get_image(zephyrion_interface::spawnable::ProjectileType type) const;
};

}  // namespace zephyrion::assets

template <>
struct engine::assets::Collection<zephyrion::assets::ProjectileAssets> {
  using C = zephyrion::assets::ProjectileAssets;
  static constexpr std::string_view name = "ProjectileAssets";
  static constexpr auto fields = std::tuple{
      key("ally_blast.layout", &C::ally_blast_layout),     key("ally_blast.image", &C::ally_blast_image),
      key("enemy_blast.layout", &C::enemy_blast_layout),   key("enemy_blast.image", &C::enemy_blast_image),
      key("neutral_blast.layout", &C::neutral_blast_layout), key("neutral_blast.image", &C::neutral_blast_image),
      key("ally_bullet.layout", &C::ally_bullet_layout),   key("ally_bullet.image", &C::ally_bullet_image),
      key("enemy_bullet.layout", &C::enemy_bullet_layout), key("enemy_bullet.image", &C::enemy_bullet_image),
  };
};
