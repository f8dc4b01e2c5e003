// assetgen: writes the game's asset pack.
//
//   assetgen <asset root> [<font.ttf>]
//
// Exits 0 when every file was written, 1 with a message on standard error
// otherwise (bad arguments, unreadable font, unwritable root).
#include <cstdio>
#include <exception>

#include "tools/assetgen/generator.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: %s <asset root> [<font.ttf>]\n", argv[0]);
    return 1;
  }
  try {
    const auto files = argc == 3 ? assetgen::generate_pack(argv[1], argv[2]) : assetgen::generate_pack(argv[1]);
    std::printf("assetgen: wrote %zu files under %s\n", files.size(), argv[1]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
}
