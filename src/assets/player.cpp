/*
 * Picks a character's ship or outline image through two parallel switches, each returning a copy
 * of a stored handle.
 */
#include "src/assets/player.hpp"

namespace zephyrion::assets {

using zephyrion_interface::character::CharacterType;

engine::assets::Handle<engine::render::Image> PlayerAssets::get_asset(CharacterType type) const {
  switch (type) {
    case CharacterType::Captain: return captain;
    case CharacterType::Juggernaut: return juggernaut;
  }
  // Reached only by a value outside the enumerators; without it the function would end with no
  // return value.
  return captain;
}

engine::assets::Handle<engine::render::Image> PlayerAssets::get_outline_asset(CharacterType type) const {
  switch (type) {
    case CharacterType::Captain: return captain_outline;
    case CharacterType::Juggernaut: return juggernaut_outline;
  }
  // Same fallback character as in `get_asset`, so ship and outline still match.
  return captain_outline;
}

}  // namespace zephyrion::assets
