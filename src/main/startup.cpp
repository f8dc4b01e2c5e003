#include "src/main/startup.hpp"

#include <utility>

#include "engine/asset_collections/plugin.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/render/components.hpp"
#include "engine/render/light.hpp"
#include "engine/render/plugin.hpp"
#include "engine/window/plugin.hpp"
#include "engine/window/window.hpp"
#include "src/game/setup_physics.hpp"
#include "src/game_plugins.hpp"
#include "src/sets.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::startup {

engine::window::WindowSettings primary_window(const options::DisplayConfig& display) {
  engine::window::WindowSettings window;
  window.title = "Zephyrion";
  window.width = engine::window::pixels_from(display.width);
  window.height = engine::window::pixels_from(display.height);
  window.scale_factor = 1.0f;
  window.resizable = true;
  window.mode = display.fullscreen ? engine::window::WindowMode::SizedFullscreen : engine::window::WindowMode::Windowed;
  return window;
}

std::unique_ptr<engine::app::App> build_app(const StartupOptions& options) {
  // 3. Primary window.
  const engine::window::WindowSettings window = primary_window(options.display);

  // 4-5. Plugin sets; on the cabinet the lights and the options move to the end.
  engine::assets::AssetPlugin asset_plugin;
  if (options.cli.assets_dir) asset_plugin.root = *options.cli.assets_dir;
  auto game = zephyrion::game_plugin_group(options.cli.arcade);

  // 6-7. The application and its two state machines.
  auto app = std::make_unique<engine::app::App>();
  app->init_state(zephyrion_interface::states::AppStates::LoadingAssets);
  app->init_state(zephyrion_interface::states::GameStates::Playing);

  // 8. The default plugins, then the game's.
  app->add_plugins(engine::window::WindowPlugin{.primary_window = window});
  app->add_plugins(engine::render::RenderPlugin{});
  app->add_plugins(std::move(asset_plugin));
  app->add_plugins(std::move(game));

  // 9. Clear colour and ambient light.
  app->insert_resource(engine::render::ClearColor{engine::render::kBlack});
  app->insert_resource(engine::render::AmbientLight{engine::render::kWhite, 80.0f});

  // 10. Physics settings on every entry into a game.
  app->add_systems(engine::ecs::OnEnter(zephyrion_interface::states::AppStates::Game),
                   engine::ecs::system(zephyrion::game::setup_physics, "setup_physics")
                       .in_set(zephyrion::GameEnterSet::Initialize));
  return app;
}

}  // namespace zephyrion::startup
