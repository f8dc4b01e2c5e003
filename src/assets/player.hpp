// The ship and outline images of the player characters.
//
// `PlayerAssets` is filled in the asset-loading state from the keys
// "captain", "juggernaut", "captain_outline" and "juggernaut_outline" (in
// that order; usually in "player_assets.assets.ron"), each an image.
// `get_asset` gives the ship image of a character, `get_outline_asset` the
// outline drawn as a tinted second sprite to tell the players apart. Both
// return copies of the stored handles and cover every `CharacterType`.
#pragma once

#include <string_view>
#include <tuple>

#include "engine/asset_collections/collection.hpp"
#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "zephyrion_interface/src/character.hpp"

namespace zephyrion::assets {

struct PlayerAssets {
  engine::assets::Handle<engine::render::Image> captain;
  engine::assets::Handle<engine::render::Image> juggernaut;
  engine::assets::Handle<engine::render::Image> captain_outline;
  engine::assets::Handle<engine::render::Image> juggernaut_outline;

  engine::assets::Handle<engine::render::Image> get_asset(zephyrion_interface::character::CharacterType type) const;
  engine::assets::Handle<engine::render::Image> get_outline_asset(
      zephyrion_interface::character::CharacterType type) const;
};

}  // namespace zephyrion::assets

template <>
struct engine::assets::Collection<zephyrion::assets::PlayerAssets> {
  using C = zephyrion::assets::PlayerAssets;
  static constexpr std::string_view name = "PlayerAssets";
  static constexpr auto fields = std::tuple{
      key("captain", &C::captain),
      key("juggernaut", &C::juggernaut),
      key("captain_outline", &C::captain_outline),
      key("juggernaut_outline", &C::juggernaut_outline),
  };
};
