/*
 * Registers item spawning and pickup handling and loads the item data at start-up. `ItemPlugin`
 * adds the other two plugins, then the spawn event, then the parsed `ItemResource` that
 * `spawn_item_system` looks kinds up in.
 */
#include "src/spawnable/item/plugin.hpp"

#include <stdexcept>
#include <utility>

#include <spdlog/spdlog.h>

#include "engine/ecs/ecs.hpp"
#include "src/spawnable/item/behavior.hpp"
#include "src/spawnable/item/spawn.hpp"
#include "zephyrion_interface/src/spawnable/item.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::item {

namespace {
engine::ecs::Condition playing() {
  using zephyrion_interface::states::AppStates;
  using zephyrion_interface::states::GameStates;
  return engine::ecs::in_state(AppStates::Game) && engine::ecs::in_state(GameStates::Playing);
}
}  // namespace

void ItemSpawnPlugin::build(engine::app::App& app) const {
  app.add_systems(engine::app::Update,
                  engine::ecs::system(spawn_item_system, "spawn_item_system").run_if(playing()));
}

void ItemBehaviorPlugin::build(engine::app::App& app) const {
  // The chain fixes the order, and the run condition covers the pair. Were the heal to run first,
  // it would fill health to the old maximum and despawn the item before the increase could find
  // it.
  app.add_systems(engine::app::Update,
                  engine::ecs::chain(engine::ecs::system(on_collect_increase_max_health_system,
                                                         "on_collect_increase_max_health_system"),
                                     engine::ecs::system(on_collect_full_heal_system, "on_collect_full_heal_system"))
                      .run_if(playing()));
}

void ItemPlugin::build(engine::app::App& app) const {
  app.add_plugins(ItemSpawnPlugin{});
  app.add_plugins(ItemBehaviorPlugin{});
  app.add_event<zephyrion_interface::spawnable::SpawnItemEvent>();
  auto items = parse_items(text);
  // The throw comes before the insert, so the resource exists only when the whole text was read.
  if (!items) {
    spdlog::error("{}", items.error());
    throw std::runtime_error(items.error());
  }
  app.insert_resource(std::move(items).value());
}

}  // namespace zephyrion::spawnable::item
