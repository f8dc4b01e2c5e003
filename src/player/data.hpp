// The built-in characters, abilities and ability-descriptions texts.
//
// Each text is read into its resource in one step; a text that does not read
// gives "Failed to parse <Resource> from '<file>': <line>:<column>: <why>".
#pragma once

#include <string>
#include <string_view>

#include "engine/ron/expected.hpp"
#include "zephyrion_interface/src/abilities.hpp"
#include "zephyrion_interface/src/character.hpp"

namespace zephyrion::player {

inline constexpr std::string_view characters_file = "characters.ron";
inline constexpr std::string_view abilities_file = "abilities.ron";
inline constexpr std::string_view ability_descriptions_file = "ability_descriptions.ron";

std::string_view built_in_characters_text();
std::string_view built_in_abilities_text();
std::string_view built_in_ability_descriptions_text();

engine::ron::Expected<zephyrion_interface::character::CharactersResource, std::string> parse_characters(
    std::string_view text);
engine::ron::Expected<zephyrion_interface::abilities::AbilitiesResource, std::string> parse_abilities(
    std::string_view text);
engine::ron::Expected<zephyrion_interface::abilities::AbilityDescriptionsResource, std::string>
parse_ability_descriptions(std::string_view text);

}  // namespace zephyrion::player
