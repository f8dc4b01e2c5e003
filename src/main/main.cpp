// The program's entry: start-up in its fixed order, then the main loop.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/app/console_log.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/render/components.hpp"
#include "engine/render/light.hpp"
#include "engine/render/plugin.hpp"
#include "engine/window/plugin.hpp"
#include "engine/window/window.hpp"
#include "src/game/setup_physics.hpp"
#include "src/game_plugins.hpp"
#include "src/main/cli.hpp"
#include "src/options/config.hpp"
#include "src/sets.hpp"
#include "zephyrion_interface/src/states.hpp"

int main(int argc, char** argv) {
  engine::app::install_console_log();
  try {
    // 1. Configuration: write display.ron and input.ron, read the display settings.
    auto display = zephyrion::options::generate_config();
    if (!display) {
      std::cerr << display.error() << '\n';
      return 1;
    }

    // 2. Command line.
    std::vector<std::string> args;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i) args.emplace_back(argv[i]);
    zephyrion::cli::CliOutcome cli = zephyrion::cli::parse_command_line(args);
    std::cout << cli.out << std::flush;
    std::cerr << cli.err << std::flush;
    if (!cli.options) return cli.exit_status;

    // 3. Primary window.
    engine::window::WindowSettings window;
    window.title = "Zephyrion";
    window.width = engine::window::pixels_from(display->width);
    window.height = engine::window::pixels_from(display->height);
    window.scale_factor = 1.0f;
    window.resizable = true;
    window.mode = display->fullscreen ? engine::window::WindowMode::SizedFullscreen
                                      : engine::window::WindowMode::Windowed;

    // 4-5. Plugin sets; on the cabinet the lights and the options move to the end.
    engine::assets::AssetPlugin asset_plugin;
    if (cli.options->assets_dir) asset_plugin.root = *cli.options->assets_dir;
    auto game = zephyrion::game_plugin_group(cli.options->arcade);

    // 6-7. The application and its two state machines.
    engine::app::App app;
    app.init_state(zephyrion_interface::states::AppStates::LoadingAssets);
    app.init_state(zephyrion_interface::states::GameStates::Playing);

    // 8. The default plugins, then the game's.
    app.add_plugins(engine::window::WindowPlugin{.primary_window = window});
    app.add_plugins(engine::render::RenderPlugin{});
    app.add_plugins(std::move(asset_plugin));
    app.add_plugins(std::move(game));

    // 9. Clear colour and ambient light.
    app.insert_resource(engine::render::ClearColor{engine::render::kBlack});
    app.insert_resource(engine::render::AmbientLight{engine::render::kWhite, 80.0f});

    // 10. Physics settings on every entry into a game.
    app.add_systems(engine::ecs::OnEnter(zephyrion_interface::states::AppStates::Game),
                    engine::ecs::system(zephyrion::game::setup_physics, "setup_physics")
                        .in_set(zephyrion::GameEnterSet::Initialize));

    // 11. The main loop.
    return app.run();
  } catch (const engine::window::WindowError& e) {
    std::cerr << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
