// The ship characters a player can fly.
//
// `CharacterType` is a character's key: `Captain` or `Juggernaut`. It selects
// the character's data record and its ship and outline images
// (`assets::player::PlayerAssets`). `character_type_names` holds the exact
// variant names, in declared order, as the data texts write them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/ron/binding.hpp"

namespace zephyrion_interface::character {

enum class CharacterType : std::uint8_t { Captain, Juggernaut };
inline constexpr std::array<std::string_view, 2> character_type_names{"Captain", "Juggernaut"};

}  // namespace zephyrion_interface::character

template <>
struct engine::ron::Enum<zephyrion_interface::character::CharacterType> {
  using T = zephyrion_interface::character::CharacterType;
  static constexpr std::string_view name = "CharacterType";
  static constexpr Unit<T> variants[] = {{"Captain", T::Captain}, {"Juggernaut", T::Juggernaut}};
};
