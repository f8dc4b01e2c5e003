/*
 * Binds the embedded game parameter text to its public name and parses a given text into the
 * resource, handing a failure back as a value.
 */
#include "src/game/resources.hpp"

#include "embedded/game/game_parameters.ron.hpp"
#include "engine/ron/reader.hpp"

namespace zephyrion::game {

const std::string_view game_parameters_text = zephyrion::embedded::game_game_parameters_ron;

engine::ron::Expected<GameParametersResource, std::string> parse_game_parameters(std::string_view text) {
  return engine::ron::parse_resource<GameParametersResource>(text, "GameParametersResource", game_parameters_file);
}

}  // namespace zephyrion::game
