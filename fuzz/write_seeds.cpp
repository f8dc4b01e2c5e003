// Writes the built-in texts into the directory given as the argument, as seeds.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string_view>

#include "src/game/resources.hpp"
#include "src/options/config.hpp"
#include "src/options/display.hpp"

// Returns 0 once all seeds are written and 1 on wrong usage or at the first failed file; seeds
// written before that failure stay in place.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write_seeds <directory>\n";
    return 1;
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  const std::pair<const char*, std::string_view> seeds[] = {
      {"display.ron", zephyrion::options::default_display_text},
      {"input.ron", zephyrion::options::default_input_text},
      {"game_parameters.ron", zephyrion::game::game_parameters_text},
  };
  for (const auto& [name, text] : seeds) {
    // Binary mode keeps line endings as they are in the built-in text, and truncation replaces a
    // seed from an earlier run.
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      std::cerr << "could not write " << (dir / name) << '\n';
      return 1;
    }
  }
  return 0;
}
