// Building the spawnable plugin: resources from the built-in texts, the mob,
// pickup and weapon events, the effect and item plugins, and a text that does
// not read.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "src/spawnable/effect/plugin.hpp"
#include "src/spawnable/item/plugin.hpp"
#include "src/spawnable/mob/events.hpp"
#include "src/spawnable/plugin.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace {

using namespace zephyrion::spawnable;

// The sizes pin the built-in texts, so adding or removing an entry there means changing the number
// here. No frame is run: everything must be in place once add_plugins returns.
TEST(SpawnablePlugin, InsertsTheFiveResourcesRegistersItsEventsAndAddsTheEffectAndItemPlugins) {
  engine::app::App app;
  app.add_plugins(SpawnablePlugin{});
  auto& world = app.world();
  EXPECT_EQ(world.resource<behavior_sequence::BehaviorSequenceResource>().sequences.size(), 3u);
  EXPECT_EQ(world.resource<mob::MobsResource>().mobs.size(), 17u);
  EXPECT_EQ(world.resource<mob::mob_segment::MobSegmentsResource>().mob_segments.size(), 27u);
  EXPECT_EQ(world.resource<projectile::ProjectileResource>().projectiles.size(), 6u);
  EXPECT_EQ(world.resource<consumable::ConsumableResource>().consumables.size(), 5u);
  // Each event queue is a resource of type Events<T>, and a missing one shows as null, so a
  // forgotten registration fails on its own line.
  EXPECT_NE(world.try_resource<engine::ecs::Events<zephyrion_interface::spawnable::SpawnMobEvent>>(), nullptr);
  EXPECT_NE(world.try_resource<engine::ecs::Events<behavior_sequence::MobBehaviorUpdateEvent>>(), nullptr);
  EXPECT_NE(world.try_resource<engine::ecs::Events<zephyrion_interface::spawnable::MobDestroyedEvent>>(), nullptr);
  EXPECT_NE(world.try_resource<engine::ecs::Events<zephyrion_interface::spawnable::MobSegmentDestroyedEvent>>(),
            nullptr);
  EXPECT_NE(world.try_resource<engine::ecs::Events<mob::BossesDestroyedEvent>>(), nullptr);
  EXPECT_NE(world.try_resource<engine::ecs::Events<zephyrion_interface::spawnable::SpawnConsumableEvent>>(), nullptr);
  EXPECT_NE(world.try_resource<engine::ecs::Events<zephyrion_interface::weapon::FireWeaponEvent>>(), nullptr);
  EXPECT_TRUE(app.is_plugin_added<effect::EffectPlugin>());
  EXPECT_TRUE(app.is_plugin_added<item::ItemPlugin>());
}

TEST(SpawnablePlugin, ATextThatDoesNotReadStopsTheBuild) {
  engine::app::App app;
  SpawnablePlugin plugin;
  // The other texts keep their built-in content; this one has leftover text after its closing
  // parenthesis.
  plugin.texts.mob_segments = "MobSegmentsResource(mob_segments: {}) extra";
  // A plain try block lets the message be checked as well as the type. FAIL returns from the test,
  // so the checks after the block run only when the exception came.
  try {
    app.add_plugins(plugin);
    FAIL() << "the build went on";
  } catch (const std::runtime_error& error) {
    // An rfind from position 0 that yields 0 means "starts with"; the detail after the colon is
    // left free.
    EXPECT_EQ(std::string(error.what()).rfind("Failed to parse MobSegmentsResource from 'mob_segments.ron': ", 0), 0u)
        << error.what();
  }
  // Nothing was inserted.
  EXPECT_EQ(app.world().try_resource<behavior_sequence::BehaviorSequenceResource>(), nullptr);
  // The mobs text was not touched, so its absence shows that inserting waits until the segments
  // text has been read too.
  EXPECT_EQ(app.world().try_resource<mob::MobsResource>(), nullptr);
}

}  // namespace
