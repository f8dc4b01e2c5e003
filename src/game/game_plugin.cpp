/*
 * Turns the built-in parameter text into a resource, testing for failure before the parsed value
 * is moved into the app.
 */
#include "src/game/game_plugin.hpp"

#include <stdexcept>

#include "src/game/resources.hpp"

namespace zephyrion::game {

void GamePlugin::build(engine::app::App& app) const {
  auto parameters = parse_game_parameters(game_parameters_text);
  if (!parameters) throw std::runtime_error(parameters.error());
  app.insert_resource(std::move(parameters).value());
}

}  // namespace zephyrion::game
