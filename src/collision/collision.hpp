// Sorting physics contacts into the game's collision events.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::collision {

struct CollisionPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::collision
