// The program's entry: start-up in its fixed order (the configuration files
// and the command line here, the App in src/main/startup.hpp), then the main
// loop.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "engine/app/console_log.hpp"
#include "engine/window/window.hpp"
#include "src/main/cli.hpp"
#include "src/main/startup.hpp"
#include "src/options/config.hpp"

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

    // 3-10. The window, the plugin sets, the state machines, the clear colour
    // and ambient light, and the physics set-up for every game.
    auto app = zephyrion::startup::build_app({.display = *display, .cli = *cli.options});

    // 11. The main loop.
    return app->run();
  } catch (const engine::window::WindowError& e) {
    std::cerr << e.what() << '\n';
    return 1;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
