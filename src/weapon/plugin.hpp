// Weapons: weapon timers and firing.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::weapon {

struct WeaponPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::weapon
