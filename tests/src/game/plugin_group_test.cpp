/*
 * Builds the game's plugin group with the arcade flag off and on, and checks the full order of
 * plugin names together with the log text. Both modes share the first 18 names; the last four
 * change places. In arcade mode the Arduino and options plugins replace earlier entries, and each
 * replacement logs a warning.
 */
#include <gtest/gtest.h>

#include "src/game_plugins.hpp"
#include "tests/support/log.hpp"

namespace {

using zephyrion::testing::CapturedLog;

const std::vector<std::string> kFirst18 = {
    "zephyrion::player::PlayerPlugin",
    "zephyrion::spawnable::SpawnablePlugin",
    "zephyrion::run::RunPlugin",
    "zephyrion::loot::LootPlugin",
    "zephyrion::game::GamePlugin",
    "zephyrion::background::BackgroundPlugin",
    "engine::audio::AudioPlugin",
    "zephyrion::camera::CameraPlugin",
    "zephyrion::arena::ArenaPlugin",
    "zephyrion::collision::CollisionPlugin",
    "zephyrion::scanner::ScannerPlugin",
    "zephyrion::animation::SpriteAnimationPlugin",
    "zephyrion::states::StatesPlugin",
    "zephyrion::game::counters::CountingMetricsPlugin",
    "zephyrion::health::HealthPlugin",
    "zephyrion::weapon::WeaponPlugin",
    "engine::physics::PhysicsPlugin",
    "zephyrion::ui::UiPlugin",
};

}  // namespace

TEST(GamePlugins, OrderInBothModes) {
  struct Case {
    bool arcade;
    std::vector<std::string> tail;
    std::vector<std::string> warnings;
  };
  const std::string arduino = "zephyrion_arcade::arduino::ArcadeArduinoPlugin";
  const std::string options = "zephyrion::options::OptionsPlugin";
  // Without arcade the options plugin is 19th and the Arduino plugin 21st; with it, both stand
  // after the storage plugin, in the order of their warnings.
  std::vector<Case> cases = {
      {false,
       {options, "zephyrion::audio::ZephyrionAudioPlugin", arduino, "zephyrion_storage::plugin::DBPlugin"},
       {}},
      {true,
       {"zephyrion::audio::ZephyrionAudioPlugin", "zephyrion_storage::plugin::DBPlugin", arduino, options},
       {arduino, options}},
  };
  for (const auto& c : cases) {
    // The capture must exist before the group is built, and a new one per case keeps the warnings
    // of one mode out of the other.
    CapturedLog log;
    auto group = zephyrion::game_plugin_group(c.arcade);
    auto expected = kFirst18;
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(group.names(), expected) << "arcade " << c.arcade;
    std::string warnings;
    for (const auto& name : c.warnings) warnings += "warning You are replacing plugin '" + name + "' that was not disabled.\n";
    EXPECT_EQ(log.text(), warnings) << "arcade " << c.arcade;
  }
}
