// Start-up: the primary window the display settings describe, and the App
// built from the display settings and the command line.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/asset_server.hpp"
#include "engine/ecs/state.hpp"
#include "engine/window/plugin.hpp"
#include "src/main/startup.hpp"
#include "src/options/config.hpp"
#include "tests/support/env.hpp"
#include "tests/support/files.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::startup {
namespace {

using engine::window::WindowMode;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

TEST(Startup, ThePrimaryWindowIsTheDisplaySettingsInWholePixels) {
  struct Case {
    options::DisplayConfig display;
    std::uint32_t width;
    std::uint32_t height;
    WindowMode mode;
  };
  const std::vector<Case> cases = {
      {{1280.0f, 800.0f, false}, 1280, 800, WindowMode::Windowed},
      {{1919.9f, 1079.5f, true}, 1919, 1079, WindowMode::SizedFullscreen},  // truncated toward zero
      {{-5.0f, 0.4f, false}, 0, 0, WindowMode::Windowed},                    // nothing below zero
  };
  for (const Case& c : cases) {
    const engine::window::WindowSettings window = primary_window(c.display);
    EXPECT_EQ(window.title, "Zephyrion");
    EXPECT_EQ(window.width, c.width) << c.display.width;
    EXPECT_EQ(window.height, c.height) << c.display.height;
    EXPECT_EQ(window.scale_factor, 1.0f);
    EXPECT_TRUE(window.resizable);
    EXPECT_EQ(window.mode, c.mode);
  }
}

// What the command line chooses reaches the App: the asset root as given and
// the cabinet switch; the window is the display settings' and the App starts
// loading its assets.
TEST(Startup, TheAppTakesTheAssetRootAndTheCabinetSwitch) {
  testing::ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
  testing::ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  for (const bool arcade : {false, true}) {
    testing::TempDir dir;
    testing::WorkingDirectory cwd(dir.path());
    ASSERT_TRUE(options::generate_config().has_value());
    testing::CapturedLog log;
    StartupOptions startup;
    startup.display = {320.0f, 200.0f, false};
    startup.cli.assets_dir = (dir.path() / "somewhere").string();
    startup.cli.arcade = arcade;
    auto app = build_app(startup);
    auto& world = app->world();
    EXPECT_EQ(world.resource<engine::assets::AssetServer>().root(), dir.path() / "somewhere");
    EXPECT_EQ(world.resource<zephyrion_interface::game::PlayingOnArcadeResource>().value, arcade);
    EXPECT_EQ(world.resource<engine::ecs::State<AppStates>>().get(), AppStates::LoadingAssets);
    EXPECT_EQ(world.resource<engine::ecs::State<GameStates>>().get(), GameStates::Playing);
    const auto& window = *world.resource<engine::window::PrimaryWindowHandle>().window;
    EXPECT_EQ(window.title(), "Zephyrion");
    EXPECT_EQ(window.size(), (engine::window::Size{320, 200}));
    EXPECT_EQ(log.count("You are replacing plugin"), arcade ? 2u : 0u) << log.text();
  }
}

}  // namespace
}  // namespace zephyrion::startup
