/*
 * Adds the loot plugin to a new app and expects its world to hold four loot lists.
 */
#include <gtest/gtest.h>

#include "src/loot/loot.hpp"
#include "src/loot/plugin.hpp"

namespace {

TEST(LootPlugin, InsertsTheLootLists) {
  engine::app::App app;
  app.add_plugins(zephyrion::loot::LootPlugin{});
  EXPECT_EQ(app.world().resource<zephyrion_interface::loot::LootDropsResource>().drops.size(), 4u);
}

}  // namespace
