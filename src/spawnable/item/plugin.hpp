// The item plugins.
//
// `ItemPlugin` (added by the spawnable plugin) adds `ItemSpawnPlugin` and
// `ItemBehaviorPlugin`, registers `SpawnItemEvent` and reads `text` (the
// built-in `items.ron` by default) into `ItemResource`. A text that does not
// read stops start-up: the error "Failed to parse ItemsResource from
// 'items.ron': <line>:<column>: ..." is logged and thrown as
// std::runtime_error from `build`.
//
// `ItemSpawnPlugin` adds `spawn_item_system`; `ItemBehaviorPlugin` adds the
// two pickup behaviours, the max-health increase before the full heal, so an
// item carrying both heals to the raised cap. All run only while in `Game`
// and `Playing`, in no system set.
#pragma once

#include <string_view>

#include "engine/app/app.hpp"
#include "src/spawnable/item/item_data.hpp"

namespace zephyrion::spawnable::item {

struct ItemSpawnPlugin {
  void build(engine::app::App& app) const;
};

struct ItemBehaviorPlugin {
  void build(engine::app::App& app) const;
};

struct ItemPlugin {
  std::string_view text = built_in_items_text();

  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::spawnable::item
