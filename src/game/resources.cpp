#include "src/game/resources.hpp"

#include "engine/ron/reader.hpp"

namespace zephyrion::game {

engine::ron::Expected<GameParametersResource, std::string> parse_game_parameters(std::string_view text) {
  return engine::ron::parse_resource<GameParametersResource>(text, "GameParametersResource", game_parameters_file);
}

}  // namespace zephyrion::game
