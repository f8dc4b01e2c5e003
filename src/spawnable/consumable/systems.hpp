// The consumable systems as the spawnable plugin schedules them: the spawner
// in no set and the pickup behaviour in `GameUpdateSet::ExecuteBehavior`, both
// only while in `Game` and `Playing`. `SpawnConsumableEvent` is registered by
// the spawnable plugin.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::spawnable::consumable {

void add_consumable_systems(engine::app::App& app);

}  // namespace zephyrion::spawnable::consumable
