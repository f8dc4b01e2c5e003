// The art of the menus and of the game screen's panels.
//
// `UiAssets` holds 29 handles, read field by field: the font "font.lunchds",
// seven sheets (".layout" frame grid and ".image": the logo, the two menu
// button sheets, the gamepad A and keyboard Return prompts, the two arrows),
// the ability icons and slot frames, the two border gradients and the six
// stat icons. Keys usually in "ui_assets.assets.ron"; each field is named
// after its key with the dot replaced by an underscore.
#pragma once

#include <string_view>
#include <tuple>

#include "engine/asset_collections/collection.hpp"
#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/atlas.hpp"

namespace zephyrion::assets {

struct UiAssets {
  using Image = engine::assets::Handle<engine::render::Image>;
  using Layout = engine::assets::Handle<engine::render::AtlasLayout>;

  engine::assets::Handle<engine::render::FontAsset> font_lunchds;
  Layout zephyrion_logo_layout;
  Image zephyrion_logo_image;
  Layout zephyrion_menu_button_layout;
  Image zephyrion_menu_button_image;
  Layout large_menu_button_layout;
  Image large_menu_button_image;
  Layout gamepad_button_a_layout;
  Image gamepad_button_a_image;
  Layout keyboard_key_return_layout;
  Image keyboard_key_return_image;
  Layout arrow_right_layout;
  Image arrow_right_image;
  Layout arrow_left_layout;
  Image arrow_left_image;
  Image ability_icon_mega_blast;
  Image ability_icon_charge;
  Image ability_icon_standard_blast;
  Image ability_icon_standard_bullet;
  Image ability_slot_left;
  Image ability_slot_right;
  Image warning_gradient;
  Image defense_gradient;
  Image stat_icon_damage;
  Image stat_icon_speed;
  Image stat_icon_range;
  Image stat_icon_size;
  Image stat_icon_fire_rate;
  Image stat_icon_health;
};

}  // namespace zephyrion::assets

template <>
struct engine::assets::Collection<zephyrion::assets::UiAssets> {
  using C = zephyrion::assets::UiAssets;
  static constexpr std::string_view name = "UiAssets";
  static constexpr auto fields = std::tuple{
      key("font.lunchds", &C::font_lunchds),
      key("zephyrion_logo.layout", &C::zephyrion_logo_layout),
      key("zephyrion_logo.image", &C::zephyrion_logo_image),
      key("zephyrion_menu_button.layout", &C::zephyrion_menu_button_layout),
      key("zephyrion_menu_button.image", &C::zephyrion_menu_button_image),
      key("large_menu_button.layout", &C::large_menu_button_layout),
      key("large_menu_button.image", &C::large_menu_button_image),
      key("gamepad_button_a.layout", &C::gamepad_button_a_layout),
      key("gamepad_button_a.image", &C::gamepad_button_a_image),
      key("keyboard_key_return.layout", &C::keyboard_key_return_layout),
      key("keyboard_key_return.image", &C::keyboard_key_return_image),
      key("arrow_right.layout", &C::arrow_right_layout),
      key("arrow_right.image", &C::arrow_right_image),
      key("arrow_left.layout", &C::arrow_left_layout),
      key("arrow_left.image", &C::arrow_left_image),
      key("ability_icon.mega_blast", &C::ability_icon_mega_blast),
      key("ability_icon.charge", &C::ability_icon_charge),
      key("ability_icon.standard_blast", &C::ability_icon_standard_blast),
      key("ability_icon.standard_bullet", &C::ability_icon_standard_bullet),
      key("ability_slot.left", &C::ability_slot_left),
      key("ability_slot.right", &C::ability_slot_right),
      key("warning_gradient", &C::warning_gradient),
      key("defense_gradient", &C::defense_gradient),
      key("stat_icon.damage", &C::stat_icon_damage),
      key("stat_icon.speed", &C::stat_icon_speed),
      key("stat_icon.range", &C::stat_icon_range),
      key("stat_icon.size", &C::stat_icon_size),
      key("stat_icon.fire_rate", &C::stat_icon_fire_rate),
      key("stat_icon.health", &C::stat_icon_health),
  };
};
