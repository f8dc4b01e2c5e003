// The sprite sheets of the eleven sprite effects.
//
// `EffectAssets` holds one sheet (".layout" frame grid and ".image") per
// sprite kind of `EffectType`, the key stem being the kind's snake-case name
// (keys usually in "effect_assets.assets.ron"). `get_texture_atlas_layout` /
// `get_image` give the pair of a sprite kind; no two kinds share one. Text
// kinds have no sheet (their spawner never asks): both lookups give a null
// handle for them.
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

// Handles for eleven layout and image pairs, 22 fields in all. Blasts and bullets each have an
// ally and an enemy version of both an explosion and a despawn, which makes eight pairs; the other
// three have no side. A new sprite kind needs its two fields here, two keys in the Collection
// below and a case in the switch of effect.cpp.
struct EffectAssets {
  LayoutHandle ally_blast_explosion_layout;
  ImageHandle ally_blast_explosion_image;
  LayoutHandle enemy_blast_explosion_layout;
  ImageHandle enemy_blast_explosion_image;
  LayoutHandle ally_blast_despawn_layout;
  ImageHandle ally_blast_despawn_image;
  LayoutHandle enemy_blast_despawn_layout;
  ImageHandle enemy_blast_despawn_image;
  LayoutHandle ally_bullet_despawn_layout;
  ImageHandle ally_bullet_despawn_image;
  LayoutHandle enemy_bullet_despawn_layout;
  ImageHandle enemy_bullet_despawn_image;
  LayoutHandle ally_bullet_explosion_layout;
  ImageHandle ally_bullet_explosion_image;
  LayoutHandle enemy_bullet_explosion_layout;
  ImageHandle enemy_bullet_explosion_image;
  LayoutHandle mob_explosion_layout;
  ImageHandle mob_explosion_image;
  LayoutHandle consumable_despawn_layout;
  ImageHandle consumable_despawn_image;
  // One sheet serves all four arena glows: the arena stretches it by 10 or 7.3 along the wall and
  // turns it a quarter for the sides, so the art has to bear uneven scaling.
  LayoutHandle barrier_glow_layout;
  ImageHandle barrier_glow_image;

  // Takes the whole EffectType, but only its variant decides the result. Use it together with
  // get_image for the same type, because the grid describes the frames of that image.
  LayoutHandle get_texture_atlas_layout(const zephyrion_interface::spawnable::EffectType& type) const;
  ImageHandle get_image(const zephyrion_interface::spawnable::EffectType& type) const;
};

}  // namespace zephyrion::assets

// Stands outside zephyrion::assets because a specialization must be declared in a namespace that
// encloses the primary template. It also has to follow the struct, whose members must be known
// before their addresses can be taken.
template <>
struct engine::assets::Collection<zephyrion::assets::EffectAssets> {
  using C = zephyrion::assets::EffectAssets;
  static constexpr std::string_view name = "EffectAssets";
  // A tuple, since layout and image member pointers have different types and could not share an
  // array. Each entry ties a key to its field by pointer, so a key paired with the wrong field of
  // the same handle type would still compile and show the wrong sheet.
  static constexpr auto fields = std::tuple{
      key("ally_blast_explosion.layout", &C::ally_blast_explosion_layout),
      key("ally_blast_explosion.image", &C::ally_blast_explosion_image),
      key("enemy_blast_explosion.layout", &C::enemy_blast_explosion_layout),
      key("enemy_blast_explosion.image", &C::enemy_blast_explosion_image),
      key("ally_blast_despawn.layout", &C::ally_blast_despawn_layout),
      key("ally_blast_despawn.image", &C::ally_blast_despawn_image),
      key("enemy_blast_despawn.layout", &C::enemy_blast_despawn_layout),
      key("enemy_blast_despawn.image", &C::enemy_blast_despawn_image),
      key("ally_bullet_despawn.layout", &C::ally_bullet_despawn_layout),
      key("ally_bullet_despawn.image", &C::ally_bullet_despawn_image),
      key("enemy_bullet_despawn.layout", &C::enemy_bullet_despawn_layout),
      key("enemy_bullet_despawn.image", &C::enemy_bullet_despawn_image),
      key("ally_bullet_explosion.layout", &C::ally_bullet_explosion_layout),
      key("ally_bullet_explosion.image", &C::ally_bullet_explosion_image),
      key("enemy_bullet_explosion.layout", &C::enemy_bullet_explosion_layout),
      key("enemy_bullet_explosion.image", &C::enemy_bullet_explosion_image),
      key("mob_explosion.layout", &C::mob_explosion_layout),
      key("mob_explosion.image", &C::mob_explosion_image),
      key("consumable_despawn.layout", &C::consumable_despawn_layout),
      key("consumable_despawn.image", &C::consumable_despawn_image),
      key("barrier_glow.layout", &C::barrier_glow_layout),
      key("barrier_glow.image", &C::barrier_glow_image),
  };
};
