// Mobs, projectiles, pickups and effects in a headless app: the spawnable
// plugin with the loot tables its mobs roll, and the stand-ins its spawners
// need where nothing is drawn (empty sprite sheets, the default game options,
// the animation event the effects read).
//
//   zephyrion::testing::HeadlessApp h;
//   h.app().insert_resource(parameters);          // the game parameters are the test's own
//   zephyrion::testing::add_spawnables(h.app());
//
// Header only: a test that uses it links the spawnable feature by including
// one of its headers ("src/spawnable/..."), as the test build finds features.
#pragma once

#include "engine/app/app.hpp"
#include "engine/assets/assets.hpp"
#include "engine/render/atlas.hpp"
#include "src/assets/consumable.hpp"
#include "src/assets/effect.hpp"
#include "src/assets/item.hpp"
#include "src/assets/mob.hpp"
#include "src/assets/projectile.hpp"
#include "src/assets/ui.hpp"
#include "src/loot/plugin.hpp"
#include "src/spawnable/plugin.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/game.hpp"

namespace zephyrion::testing {

inline void add_spawnables(engine::app::App& app) {
  app.insert_resource(zephyrion_interface::game::GameOptions{});
  app.init_resource<engine::assets::Assets<engine::render::Image>>();
  app.init_resource<engine::assets::Assets<engine::render::AtlasLayout>>();
  app.insert_resource(assets::MobAssets{});
  app.insert_resource(assets::EffectAssets{});
  app.insert_resource(assets::ItemAssets{});
  app.insert_resource(assets::ConsumableAssets{});
  app.insert_resource(assets::ProjectileAssets{});
  app.insert_resource(assets::UiAssets{});
  app.add_event<zephyrion_interface::animation::AnimationCompletedEvent>();
  app.add_plugins(loot::LootPlugin{});
  app.add_plugins(spawnable::SpawnablePlugin{});
}

}  // namespace zephyrion::testing
