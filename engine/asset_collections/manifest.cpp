/*
 * Turns manifest text into checked entries and expands a grid entry into the pixel rectangles of
 * its frames. The checks are split: the record's validate refuses empty grids and numbers that are
 * not finite, while parse_manifest, which knows the key, refuses grids with too many frames and
 * warns about odd sizes. layout() makes no checks of its own and allocates columns times rows
 * frames, so it relies on entries that passed both.
 */
#include "engine/asset_collections/manifest.hpp"

#include <cmath>
#include <limits>
#include <sstream>

#include <spdlog/spdlog.h>

namespace engine::assets {

namespace {
// More frames than any sheet holds; a grid beyond it is a typing slip, and
// its frame list would not fit in memory.
constexpr std::uint64_t kMaxAtlasFrames = std::uint64_t{1} << 20;

// Rounds up to a whole pixel count without overflowing: NaN gives 0, sizes
// beyond the range of int give its nearest end.
int saturating_ceil(double value) noexcept {
  // NaN is the one value that is unequal to itself.
  if (value != value) return 0;
  const double up = std::ceil(value);
  // The range is tested before the cast, because casting a double outside int's range is undefined
  // behaviour.
  if (up <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (up >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(up);
}
}  // namespace

// Column c starts at offset + c * (tile + padding): with offset 1, tile 32 and padding 2, column 3
// starts at 1 + 3 * 34 = 103. Rows work the same way.
render::AtlasLayout TextureAtlasLayoutEntry::layout() const {
  render::AtlasLayout out;
  const float pad_x = padding_x.value_or(0.0f), pad_y = padding_y.value_or(0.0f);
  const float off_x = offset_x.value_or(0.0f), off_y = offset_y.value_or(0.0f);
  out.frames.reserve(std::size_t{columns} * rows);
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < columns; ++c) {
      out.frames.push_back(render::PixelRect{
          {off_x + static_cast<float>(c) * (tile_size_x + pad_x), off_y + static_cast<float>(r) * (tile_size_y + pad_y)},
          {tile_size_x, tile_size_y}});
    }
  }
  // n tiles have n - 1 gaps, so no padding follows the last one: offset 1, four tiles of 32 and
  // padding 2 give 1 + 128 + 6 = 135. The count test keeps the unsigned count - 1 from wrapping at
  // zero.
  const auto extent = [](float offset, std::uint32_t count, float tile, float pad) {
    return static_cast<double>(offset) + static_cast<double>(count) * tile +
           (count > 0 ? static_cast<double>(count - 1) * pad : 0.0);
  };
  out.size = {saturating_ceil(extent(off_x, columns, tile_size_x, pad_x)),
              saturating_ceil(extent(off_y, rows, tile_size_y, pad_y))};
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
          // Padding and offset are left out of the text, so two layouts that differ only there
          // print alike.
          out << "TextureAtlasLayout { tile_size_x: " << e.tile_size_x << ", tile_size_y: " << e.tile_size_y
              << ", columns: " << e.columns << ", rows: " << e.rows << " }";
        } else if constexpr (std::is_same_v<E, FolderEntry>) {
          out << "Folder { path: \"" << e.path << "\" }";
        } else if constexpr (std::is_same_v<E, FilesEntry>) {
          out << "Files { paths: [";
          for (std::size_t i = 0; i < e.paths.size(); ++i) out << (i ? ", " : "") << '"' << e.paths[i] << '"';
          out << "] }";
        } else {
          // This branch takes whatever the tests above did not, so a new entry kind needs its own
          // branch or it prints as a StandardMaterial.
          out << "StandardMaterial { path: \"" << e.path << "\" }";
        }
      },
      entry);
  return out.str();
}

ron::Expected<Manifest, ron::Error> parse_manifest(std::string_view text) {
  auto parsed = ron::from_str<Manifest>(text);
  if (!parsed) return parsed;
  for (const auto& [key, entry] : parsed.value().entries) {
    const auto* grid = std::get_if<TextureAtlasLayoutEntry>(&entry);
    if (!grid) continue;
    // The product is taken in 64 bits, as 65536 by 65536 would wrap to 0 in 32. A grid of 1024 by
    // 1024 is exactly at the limit and passes.
    if (std::uint64_t{grid->columns} * grid->rows > kMaxAtlasFrames) {
      ron::Error error;
      error.kind = ron::ErrorKind::InvalidValue;
      error.name = key;
      error.text = "a frame grid of " + std::to_string(grid->columns) + " columns and " + std::to_string(grid->rows) +
                   " rows has more than " + std::to_string(kMaxAtlasFrames) + " frames";
      return ron::Unexpected<ron::Error>{std::move(error)};
    }
    const bool odd_tile = grid->tile_size_x <= 0 || grid->tile_size_y <= 0;
    bool odd_spacing = false;
    for (const auto& v : {grid->padding_x, grid->padding_y, grid->offset_x, grid->offset_y}) odd_spacing |= v && *v < 0;
    if (odd_tile || odd_spacing) {
      // The entry is kept. When both conditions hold, only the tile size is named.
      spdlog::warn("The frame grid '{}' has {}; its frames may be empty or overlap", key,
                   odd_tile ? "a tile size that is not positive" : "a negative padding or offset");
    }
  }
  return parsed;
}

}  // namespace engine::assets

std::optional<std::string> engine::ron::Record<engine::assets::TextureAtlasLayoutEntry>::validate(const L& l) {
  if (l.columns == 0 || l.rows == 0) return "a texture atlas layout needs at least one column and one row";
  // NaN has to be caught here, because it would pass the <= 0 and < 0 tests in parse_manifest.
  if (!(std::isfinite(l.tile_size_x) && std::isfinite(l.tile_size_y))) {
    return "a texture atlas layout needs a finite tile size";
  }
  for (const auto& v : {l.padding_x, l.padding_y, l.offset_x, l.offset_y}) {
    if (v && !std::isfinite(*v)) return "texture atlas padding and offset must be finite";
  }
  return std::nullopt;
}
