// libFuzzer target over the asset-manifest reader (the text a user edits that
// the game reads as it is). Besides the sanitizers it checks that a refused
// text's fault lies inside the text and says something.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/asset_collections/manifest.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto manifest = engine::assets::parse_manifest(text);
  if (!manifest) {
    const auto& e = manifest.error();
    std::size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (e.position.line < 1 || e.position.line > lines || e.position.column < 1 ||
        e.position.column > text.size() + 1 || e.message().empty()) {
      __builtin_trap();
    }
  }
  return 0;
}
