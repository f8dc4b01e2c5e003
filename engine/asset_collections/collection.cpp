/*
 * Turns the manifest entries of an asset collection into untyped handles and reports entries that
 * do not fit. start_entry() issues the loads using the server alone; resolve_entry() works on the
 * world, where it also applies samplers and creates layouts, and falls back to start_entry() for
 * the kinds that need neither. Mismatched entries end in an error, while a frame grid that
 * overruns its image only gets a warning.
 */
#include "engine/asset_collections/collection.hpp"

#include <algorithm>

#include "engine/ecs/error.hpp"

#include <spdlog/spdlog.h>

namespace engine::assets::detail {

void missing_key(const std::string& key) { ecs::fail("Failed to get asset for key '" + key + "'"); }

void not_single(const std::string& key, std::string_view collection, const ManifestEntry& entry,
                const std::vector<UntypedHandle>& handles) {
  std::string list = "[";
  for (std::size_t i = 0; i < handles.size(); ++i) list += (i ? ", " : "") + handles[i].debug();
  list += "]";
  ecs::fail("The dynamic asset '" + key + "' cannot be created. The asset collection " + std::string(collection) +
            " expected it to resolve to `Single(handle)`, but " + debug_string(entry) + " resolves to Collection(" +
            list + ")");
}

void wrong_kind(const std::string& key, std::string_view collection, std::string_view expected,
                const UntypedHandle& got) {
  ecs::fail("The asset '" + key + "' of the asset collection " + std::string(collection) + " should be of kind " +
            std::string(expected) + ", but its entry gives " + got.debug());
}

void check_layout_fits(std::string_view collection, const std::string& layout_key, const render::AtlasLayout& layout,
                       const std::string& image_key, const render::Image& image) {
  for (const auto& frame : layout.frames) {
    // The 0.001 allows for float rounding. Eight columns of 32 pixels end at 256, so an image 250
    // wide triggers the warning. Only the first frame outside is reported, then the check stops.
    if (frame.min.x + frame.size.x > static_cast<float>(image.data.width) + 0.001f ||
        frame.min.y + frame.size.y > static_cast<float>(image.data.height) + 0.001f) {
      spdlog::warn("The frame grid '{}' of the asset collection {} reaches outside its image '{}' ({}x{} pixels)",
                   layout_key, collection, image_key, image.data.width, image.data.height);
      return;
    }
  }
}

namespace {
// Lists the regular files directly in the folder, not in its subfolders, as paths relative to the
// server root: b.png in fx becomes fx/b.png.
std::vector<std::string> folder_files(const AssetServer& server, const std::string& path) {
  std::vector<std::string> out;
  std::error_code ec;
  // With ec, a folder that cannot be opened yields an empty list instead of an exception.
  for (const auto& e : std::filesystem::directory_iterator(server.root() / path, ec)) {
    if (e.is_regular_file()) out.push_back((std::filesystem::path(path) / e.path().filename()).generic_string());
  }
  // Directory order is unspecified; sorting gives the handles a repeatable order.
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

std::vector<UntypedHandle> start_entry(AssetServer& server, const ManifestEntry& entry) {
  return std::visit(
      [&](const auto& e) -> std::vector<UntypedHandle> {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, FileEntry>) {
          return {server.load_any(e.path)};
        } else if constexpr (std::is_same_v<E, ImageEntry> || std::is_same_v<E, StandardMaterialEntry>) {
          return {server.load<render::Image>(e.path).untyped()};
        } else if constexpr (std::is_same_v<E, TextureAtlasLayoutEntry>) {
          // A layout is computed from the entry itself, so there is nothing to load yet.
          return {};
        } else if constexpr (std::is_same_v<E, FolderEntry>) {
          std::vector<UntypedHandle> out;
          for (const auto& f : folder_files(server, e.path)) out.push_back(server.load_any(f));
          return out;
        } else {
          // Every remaining kind must have paths; a new kind without it does not compile until it
          // gets its own branch.
          std::vector<UntypedHandle> out;
          for (const auto& p : e.paths) out.push_back(server.load_any(p));
          return out;
        }
      },
      entry);
}

std::vector<UntypedHandle> resolve_entry(ecs::World& world, const ManifestEntry& entry) {
  auto& server = world.resource_mut<AssetServer>();
  return std::visit(
      [&](const auto& e) -> std::vector<UntypedHandle> {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, ImageEntry>) {
          auto handle = server.load<render::Image>(e.path);
          if (e.sampler) {
            // The lookup can give null, and the requested sampler is then not applied.
            if (render::Image* image = world.resource_mut<Assets<render::Image>>().get_mut(handle)) {
              image->sampler = *e.sampler == SamplerKind::Linear ? render::Sampler::Linear : render::Sampler::Nearest;
            }
          }
          return {handle.untyped()};
        } else if constexpr (std::is_same_v<E, TextureAtlasLayoutEntry>) {
          return {world.resource_mut<Assets<render::AtlasLayout>>().add(e.layout()).untyped()};
        } else if constexpr (std::is_same_v<E, StandardMaterialEntry>) {
          // No collection field takes a material; it resolves to its image so
          // that the kind check names what was found.
          return {server.load<render::Image>(e.path).untyped()};
        } else {
          // Folders are listed again here, so the result reflects the files present at this
          // moment, not those seen by an earlier start_entry() call.
          return start_entry(server, entry);
        }
      },
      entry);
}

}  // namespace engine::assets::detail
