#pragma once
// GamePlugin: inserts the game parameters (resources.hpp), read from their
// built-in text, and does nothing else. A text that does not read stops the
// program while the plugins are built: build() throws std::runtime_error with
// the "Failed to parse GameParametersResource ..." message.

#include "engine/app/app.hpp"

namespace zephyrion::game {

struct GamePlugin {
  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::game
