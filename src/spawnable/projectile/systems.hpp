// The projectile systems as the spawnable plugin schedules them: the spawner
// in no set and the behaviours in `GameUpdateSet::ExecuteBehavior`, both only
// while in `Game` and `Playing`. `FireWeaponEvent` is registered by the
// spawnable plugin.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::spawnable::projectile {

void add_projectile_systems(engine::app::App& app);

}  // namespace zephyrion::spawnable::projectile
