// The arena: barriers and the bottom despawn gate.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::arena {

struct ArenaPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::arena
