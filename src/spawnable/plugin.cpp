/*
 * Turns the plugin's texts into resources and wires up the events, sub-plugins and systems that go
 * with them. All data is read into one local value first and only then handed to the app piece by
 * piece, so the systems are added last, after the resources and events registered here.
 */
#include "src/spawnable/plugin.hpp"

#include <stdexcept>
#include <utility>

#include <spdlog/spdlog.h>

#include "src/spawnable/consumable/systems.hpp"
#include "src/spawnable/effect/plugin.hpp"
#include "src/spawnable/item/plugin.hpp"
#include "src/spawnable/mob/events.hpp"
#include "src/spawnable/mob_systems.hpp"
#include "src/spawnable/projectile/systems.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable {

void SpawnablePlugin::build(engine::app::App& app) const {
  SpawnableData data;
  try {
    // Reads the public member `texts`, so a caller can build the plugin with texts other than the
    // built-in ones. The catch below logs and rethrows the same exception, leaving the app
    // untouched.
    data = load_spawnable_data(texts);
  } catch (const std::runtime_error& error) {
    spdlog::error("{}", error.what());
    throw;
  }
  app.insert_resource(std::move(data.behavior_sequences));
  app.insert_resource(std::move(data.mobs));
  app.insert_resource(std::move(data.mob_segments));
  app.insert_resource(std::move(data.projectiles));
  app.insert_resource(std::move(data.consumables));

  app.add_event<zephyrion_interface::spawnable::SpawnConsumableEvent>();
  app.add_event<zephyrion_interface::weapon::FireWeaponEvent>();
  app.add_event<zephyrion_interface::spawnable::SpawnMobEvent>();
  app.add_event<behavior_sequence::MobBehaviorUpdateEvent>();
  app.add_event<zephyrion_interface::spawnable::MobDestroyedEvent>();
  app.add_event<zephyrion_interface::spawnable::MobSegmentDestroyedEvent>();
  app.add_event<mob::BossesDestroyedEvent>();

  app.add_plugins(effect::EffectPlugin{});
  app.add_plugins(item::ItemPlugin{});

  add_mob_systems(app);
  consumable::add_consumable_systems(app);
  projectile::add_projectile_systems(app);
}

}  // namespace zephyrion::spawnable
