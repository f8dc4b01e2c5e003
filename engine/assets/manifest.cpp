/*
 * Reads manifest text into entries, checks atlas grids and cuts them into pixel rectangles. The
 * `validate` hook turns a bad grid into a message, while `layout` checks nothing itself and counts
 * on values that would pass it. `debug_string` gives an entry's text form for messages.
 */
#include "engine/assets/manifest.hpp"

#include <cmath>
#include <sstream>

namespace engine::assets {

render::AtlasLayout TextureAtlasLayoutEntry::layout() const {
  render::AtlasLayout out;
  const float pad_x = padding_x.value_or(0.0f), pad_y = padding_y.value_or(0.0f);
  const float off_x = offset_x.value_or(0.0f), off_y = offset_y.value_or(0.0f);
  // Widened before the multiplication, so a large grid's count is not computed in 32 bits.
  out.frames.reserve(std::size_t{columns} * rows);
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < columns; ++c) {
      // Frames are stored row by row: tile (r, c) has index r * columns + c. With offset 1, tile
      // 16 and padding 2, column 2 starts at 1 + 2 * 18 = 37.
      out.frames.push_back(render::PixelRect{
          {off_x + static_cast<float>(c) * (tile_size_x + pad_x), off_y + static_cast<float>(r) * (tile_size_y + pad_y)},
          {tile_size_x, tile_size_y}});
    }
  }
  // Padding counts only between tiles: three such columns give 1 + 48 + 4 = 53, where column 2
  // ends. The zero test keeps the unsigned `columns - 1` from wrapping.
  out.size = {static_cast<int>(std::ceil(off_x + columns * tile_size_x + (columns > 0 ? (columns - 1) * pad_x : 0.0f))),
              static_cast<int>(std::ceil(off_y + rows * tile_size_y + (rows > 0 ? (rows - 1) * pad_y : 0.0f)))};
  return out;
}

std::string debug_string(const ManifestEntry& entry) {
  std::ostringstream out;
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, FileEntry>) {
          out << "File { path: \"" << e.path << "\" }";
        } else if constexpr (std::is_same_v<E, ImageEntry>) {
          out << "Image { path: \"" << e.path << "\", sampler: "
              << (!e.sampler ? "None" : (*e.sampler == SamplerKind::Linear ? "Some(Linear)" : "Some(Nearest)")) << " }";
        } else if constexpr (std::is_same_v<E, TextureAtlasLayoutEntry>) {
          out << "TextureAtlasLayout { tile_size_x: " << e.tile_size_x << ", tile_size_y: " << e.tile_size_y
              << ", columns: " << e.columns << ", rows: " << e.rows << " }";
        } else if constexpr (std::is_same_v<E, FolderEntry>) {
          out << "Folder { path: \"" << e.path << "\" }";
        } else if constexpr (std::is_same_v<E, FilesEntry>) {
          out << "Files { paths: [";
          for (std::size_t i = 0; i < e.paths.size(); ++i) out << (i ? ", " : "") << '"' << e.paths[i] << '"';
          out << "] }";
        } else {
          // Takes whichever alternative is left, so a new entry type needs its own branch above.
          out << "StandardMaterial { path: \"" << e.path << "\" }";
        }
      },
      entry);
  return out.str();
}

ron::Expected<Manifest, ron::Error> parse_manifest(std::string_view text) { return ron::from_str<Manifest>(text); }

}  // namespace engine::assets

std::optional<std::string> engine::ron::Record<engine::assets::TextureAtlasLayoutEntry>::validate(const L& l) {
  if (l.columns == 0 || l.rows == 0) return "a texture atlas layout needs at least one column and one row";
  // NaN fails every comparison, so `<= 0` alone would let it through.
  if (!(std::isfinite(l.tile_size_x) && std::isfinite(l.tile_size_y)) || l.tile_size_x <= 0 || l.tile_size_y <= 0) {
    return "a texture atlas layout needs a positive, finite tile size";
  }
  for (const auto& v : {l.padding_x, l.padding_y, l.offset_x, l.offset_y}) {
    if (v && (!std::isfinite(*v) || *v < 0)) return "texture atlas padding and offset must be finite and not negative";
  }
  return std::nullopt;
}
