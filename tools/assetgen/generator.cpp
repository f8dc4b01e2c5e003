/*
 * Reads the font, then passes one Pack through the generators in turn; it gathers the manifest
 * entries and the list of written files that the closing steps work from.
 */
#include "tools/assetgen/generator.hpp"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "tools/assetgen/art.hpp"
#include "tools/assetgen/pack.hpp"

namespace assetgen {

namespace {

Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the font " + path.string());
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

std::vector<std::string> generate_pack(const std::filesystem::path& root, const std::filesystem::path& font) {
  // Read before the Pack exists, so a missing or empty font stops the run with no asset written.
  const Bytes font_bytes = read_file(font);
  if (font_bytes.empty()) throw std::runtime_error("the font " + font.string() + " is empty");
  Pack pack(root);
  generate_player_art(pack);
  generate_projectile_art(pack);
  generate_mob_art(pack);
  generate_boss_art(pack);
  generate_pickup_art(pack);
  generate_effect_art(pack);
  generate_audio(pack);
  generate_ui_art(pack, font_bytes);
  generate_pictures(pack);
  generate_planet(pack);
  // Must follow the generators: prune deletes whatever this pack has not written by then.
  pack.prune("texture/backgrounds");
  pack.prune("models/planets");
  pack.write_manifests();
  return pack.files();
}

}  // namespace assetgen
