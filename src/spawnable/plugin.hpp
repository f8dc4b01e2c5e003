// SpawnablePlugin: the spawnable framework's plugin.
//
// Building it reads the five built-in texts into resources (in this order:
// `BehaviorSequenceResource`, `MobsResource`, `MobSegmentsResource`,
// `ProjectileResource`, `ConsumableResource`), registers the pickup and weapon
// events (`SpawnConsumableEvent`, `FireWeaponEvent`) and the mob events
// (`SpawnMobEvent`, `MobBehaviorUpdateEvent`, `MobDestroyedEvent`,
// `MobSegmentDestroyedEvent`, `BossesDestroyedEvent`; registering is
// idempotent), adds the effect and item plugins, and adds the mob, consumable
// and projectile systems. A text that does not read stops start-up: the error
// "Failed to parse <Resource> from '<file>': <line>:<column>: ..." is logged
// and thrown as std::runtime_error from `build`, before anything is inserted.
#pragma once

#include "engine/app/app.hpp"
#include "src/spawnable/data_texts.hpp"

namespace zephyrion::spawnable {

struct SpawnablePlugin {
  SpawnableTexts texts = built_in_spawnable_texts();

  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::spawnable
