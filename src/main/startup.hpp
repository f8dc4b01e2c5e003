#pragma once
// Start-up after the configuration files and the command line: the primary
// window, the plugin sets, the two state machines, the clear colour and the
// ambient light, and the physics set-up on every entry into a game. The
// program's `main` and the whole-game tests build the game's App through it.
//
//   auto display = zephyrion::options::generate_config();           // config/display.ron, input.ron
//   auto cli = zephyrion::cli::parse_command_line(args);            // --assets-dir, --arcade
//   auto app = zephyrion::startup::build_app({.display = *display, .cli = *cli.options});
//   return app->run();
//
// Building opens the window (engine::window::WindowError without a display)
// and builds every plugin at once, so a plugin that cannot be built (input
// bindings that do not read, a built-in data text that does not parse) throws
// from `build_app`. The OptionsPlugin reads config/input.ron under the working
// directory: write the configuration first.

#include <memory>

#include "engine/app/app.hpp"
#include "engine/window/window_settings.hpp"
#include "src/main/cli.hpp"
#include "src/options/display.hpp"

namespace zephyrion::startup {

struct StartupOptions {
  options::DisplayConfig display;  // the window's size and mode
  cli::GameInitCLIOptions cli;     // the asset root and the arcade switch
};

// The primary window: title "Zephyrion", the display size in whole pixels,
// scale factor 1, resizable, sized fullscreen or windowed.
engine::window::WindowSettings primary_window(const options::DisplayConfig& display);

// The game's App, ready to run: the state machines (LoadingAssets, Playing),
// the window, renderer and asset plugins, the game's plugin group (reordered
// for the cabinet), a black clear colour, a white ambient light of brightness
// 80 and `setup_physics` on entering Game.
std::unique_ptr<engine::app::App> build_app(const StartupOptions& options);

}  // namespace zephyrion::startup
