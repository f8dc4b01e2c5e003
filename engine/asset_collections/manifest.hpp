// Asset manifests: files ending in "assets.ron" that map asset keys to entries.
//
//   ({
//       "captain": File(path: "texture/captain.png"),
//       "ship.image": Image(path: "texture/ship.png", sampler: Some(Linear)),
//       "ship.layout": TextureAtlasLayout(tile_size_x: 32, tile_size_y: 32, columns: 4, rows: 1),
//   })
//
// Entry kinds: `File(path)`, `Image(path, sampler: Nearest|Linear, optional)`,
// `TextureAtlasLayout(tile_size_x, tile_size_y, columns, rows, padding_x,
// padding_y, offset_x, offset_y)` (padding and offset optional, 0 when
// absent), `Folder(path)`, `Files(paths)`, `StandardMaterial(path)`.
// A layout with zero columns or rows, more than 1 048 576 frames, or a size
// that is not a finite number is refused when the manifest is read; a zero or
// negative tile size and a negative padding or offset are accepted with a
// warning.
//
// `AssetKeys` is the one key table of the program: registering a manifest
// adds its entries, a key given again replacing the earlier entry. Keys
// compare exactly.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/render/atlas.hpp"
#include "engine/ron/reader.hpp"

namespace engine::assets {

enum class SamplerKind : std::uint8_t { Nearest, Linear };

struct FileEntry {
  std::string path;
};
struct ImageEntry {
  std::string path;
  std::optional<SamplerKind> sampler;
};
struct TextureAtlasLayoutEntry {
  float tile_size_x = 0;
  float tile_size_y = 0;
  std::uint32_t columns = 0;
  std::uint32_t rows = 0;
  std::optional<float> padding_x;
  std::optional<float> padding_y;
  std::optional<float> offset_x;
  std::optional<float> offset_y;

  // Frames numbered row by row from the top left.
  render::AtlasLayout layout() const;
};
struct FolderEntry {
  std::string path;
};
struct FilesEntry {
  std::vector<std::string> paths;
};
struct StandardMaterialEntry {
  std::string path;
};

using ManifestEntry =
    std::variant<FileEntry, ImageEntry, TextureAtlasLayoutEntry, FolderEntry, FilesEntry, StandardMaterialEntry>;

// "File(path: \"a.png\")" and the like, for messages.
std::string debug_string(const ManifestEntry& entry);

struct Manifest {
  std::map<std::string, ManifestEntry> entries;
};

ron::Expected<Manifest, ron::Error> parse_manifest(std::string_view text);

struct AssetKeys {
  std::unordered_map<std::string, ManifestEntry> entries;

  void register_manifest(const Manifest& manifest) {
    for (const auto& [key, entry] : manifest.entries) entries.insert_or_assign(key, entry);
  }
  const ManifestEntry* find(const std::string& key) const {
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
  }
};

}  // namespace engine::assets

template <>
struct engine::ron::Enum<engine::assets::SamplerKind> {
  static constexpr std::string_view name = "SamplerKind";
  static constexpr Unit<engine::assets::SamplerKind> variants[] = {
      {"Nearest", engine::assets::SamplerKind::Nearest},
      {"Linear", engine::assets::SamplerKind::Linear},
  };
};
template <>
struct engine::ron::Record<engine::assets::FileEntry> {
  static constexpr std::string_view name = "File";
  static constexpr auto fields = std::tuple{field("path", &engine::assets::FileEntry::path)};
};
template <>
struct engine::ron::Record<engine::assets::ImageEntry> {
  static constexpr std::string_view name = "Image";
  static constexpr auto fields = std::tuple{field("path", &engine::assets::ImageEntry::path),
                                            field("sampler", &engine::assets::ImageEntry::sampler)};
};
template <>
struct engine::ron::Record<engine::assets::TextureAtlasLayoutEntry> {
  using L = engine::assets::TextureAtlasLayoutEntry;
  static constexpr std::string_view name = "TextureAtlasLayout";
  static constexpr auto fields = std::tuple{
      field("tile_size_x", &L::tile_size_x), field("tile_size_y", &L::tile_size_y), field("columns", &L::columns),
      field("rows", &L::rows),           field("padding_x", &L::padding_x),     field("padding_y", &L::padding_y),
      field("offset_x", &L::offset_x),   field("offset_y", &L::offset_y),
  };
  static std::optional<std::string> validate(const L& l);
};
template <>
struct engine::ron::Record<engine::assets::FolderEntry> {
  static constexpr std::string_view name = "Folder";
  static constexpr auto fields = std::tuple{field("path", &engine::assets::FolderEntry::path)};
};
template <>
struct engine::ron::Record<engine::assets::FilesEntry> {
  static constexpr std::string_view name = "Files";
  static constexpr auto fields = std::tuple{field("paths", &engine::assets::FilesEntry::paths)};
};
template <>
struct engine::ron::Record<engine::assets::StandardMaterialEntry> {
  static constexpr std::string_view name = "StandardMaterial";
  static constexpr auto fields = std::tuple{field("path", &engine::assets::StandardMaterialEntry::path)};
};
template <>
struct engine::ron::Enum<engine::assets::ManifestEntry> {
  static constexpr std::string_view name = "ManifestEntry";
  static constexpr auto variants = std::tuple{
      record<engine::assets::FileEntry>("File"),
      record<engine::assets::ImageEntry>("Image"),
      record<engine::assets::TextureAtlasLayoutEntry>("TextureAtlasLayout"),
      record<engine::assets::FolderEntry>("Folder"),
      record<engine::assets::FilesEntry>("Files"),
      record<engine::assets::StandardMaterialEntry>("StandardMaterial"),
  };
};
template <>
struct engine::ron::Tuple<engine::assets::Manifest> {
  static constexpr auto members = std::tuple{&engine::assets::Manifest::entries};
};
