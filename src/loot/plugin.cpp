/*
 * Loads the loot resource while the plugin is built, logging a runtime error before passing it on.
 */
#include "src/loot/plugin.hpp"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "src/loot/loot.hpp"

namespace zephyrion::loot {

void LootPlugin::build(engine::app::App& app) const {
  try {
    app.insert_resource(load_loot_drops());
  } catch (const std::runtime_error& error) {
    spdlog::error("{}", error.what());
    throw;
  }
}

}  // namespace zephyrion::loot
