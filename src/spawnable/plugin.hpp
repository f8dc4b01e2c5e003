// SpawnablePlugin: the spawnable framework's plugin.
//
// Building it reads the five built-in texts into resources (in this order:
// `BehaviorSequenceResource`, `MobsResource`, `MobSegmentsResource`,
// `ProjectileResource`, `ConsumableResource`) and registers the mob events
// (`SpawnMobEvent`, `MobBehaviorUpdateEvent`, `MobDestroyedEvent`,
// `MobSegmentDestroyedEvent`, `BossesDestroyedEvent`; registering is
// idempotent). A text that does not read stops start-up: the error
// "Failed to parse <Resource> from '<file>': <line>:<column>: ..." is logged
// and thrown as std::runtime_error from `build`, before anything is inserted.
//
// Not yet here: the pickup and weapon events of the weapons subsystem
// (`SpawnConsumableEvent`, `FireWeaponEvent`), the effect and item plugins and
// the behaviour systems; they join this build step as they are written.
#pragma once

#include "engine/app/app.hpp"
#include "src/spawnable/data_texts.hpp"

namespace zephyrion::spawnable {

struct SpawnablePlugin {
  SpawnableTexts texts = built_in_spawnable_texts();

  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::spawnable
