// The program's entry: start-up in its fixed order, then the main loop.

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "src/main/cli.hpp"
#include "src/options/config.hpp"

int main(int argc, char** argv) {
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

    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
}
