// LootPlugin: reads the built-in loot text into `LootDropsResource`. It adds no
// events and no systems. A text that does not read stops start-up: the error
// is logged and thrown as std::runtime_error from `build`.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::loot {

struct LootPlugin {
  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::loot
