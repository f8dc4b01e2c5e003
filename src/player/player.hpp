// The players: characters, abilities, spawning, movement.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::player {

struct PlayerPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::player
