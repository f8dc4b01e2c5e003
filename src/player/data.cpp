/*
 * Hands out the character, ability and description texts embedded in the program and turns such a
 * text into its typed resource with the shared RON reader. The two halves do not call each other:
 * a caller picks a text and passes it to the matching parser, which returns either the resource or
 * an error string and does not log or throw on a bad text itself.
 */
#include "src/player/data.hpp"

#include "embedded/player/abilities.ron.hpp"
#include "embedded/player/ability_descriptions.ron.hpp"
#include "embedded/player/characters.ron.hpp"
#include "engine/ron/reader.hpp"

namespace zephyrion::player {

using zephyrion_interface::abilities::AbilitiesResource;
using zephyrion_interface::abilities::AbilityDescriptionsResource;
using zephyrion_interface::character::CharactersResource;

std::string_view built_in_characters_text() { return embedded::player_characters_ron; }
std::string_view built_in_abilities_text() { return embedded::player_abilities_ron; }
std::string_view built_in_ability_descriptions_text() { return embedded::player_ability_descriptions_ron; }

engine::ron::Expected<CharactersResource, std::string> parse_characters(std::string_view text) {
  // The text is the input; `characters_file` is passed along to name it in the error message,
  // whatever text the caller handed in.
  return engine::ron::parse_resource<CharactersResource>(text, "CharactersResource", characters_file);
}

engine::ron::Expected<AbilitiesResource, std::string> parse_abilities(std::string_view text) {
  return engine::ron::parse_resource<AbilitiesResource>(text, "AbilitiesResource", abilities_file);
}

engine::ron::Expected<AbilityDescriptionsResource, std::string> parse_ability_descriptions(std::string_view text) {
  return engine::ron::parse_resource<AbilityDescriptionsResource>(text, "AbilityDescriptionsResource",
                                                                  ability_descriptions_file);
}

}  // namespace zephyrion::player
