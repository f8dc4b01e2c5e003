// Asset collections: resources whose fields are handles bound to manifest keys.
//
//   struct PlayerAssets {
//     Handle<Image> captain;
//     Handle<AtlasLayout> ship_layout;
//   };
//   template <> struct engine::assets::Collection<PlayerAssets> {
//     static constexpr std::string_view name = "PlayerAssets";
//     static constexpr auto fields = std::tuple{
//         key("captain", &PlayerAssets::captain),
//         key("ship.layout", &PlayerAssets::ship_layout),
//     };
//   };
//
// The load step looks every key up in `AssetKeys`, in field order, and starts
// loading what the entry names; a key no manifest defines stops the program
// with "Failed to get asset for key '<key>'". The create step (once every
// started load has finished) resolves each entry to a handle of the field's
// type: a `File` entry to the loaded file, an `Image` entry to its image with
// the sampler applied, a `TextureAtlasLayout` entry to a new layout. An entry
// that resolves to several handles (`Folder`, `Files`) or to an asset of
// another type stops the program naming the key and the collection. A
// "<sheet>.layout" whose frames reach outside its "<sheet>.image" is accepted
// with a warning.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/assets/asset_server.hpp"
#include "engine/asset_collections/manifest.hpp"
#include "engine/render/assets.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/ecs/world.hpp"
#include "engine/render/atlas.hpp"

namespace engine::assets {

template <typename C>
struct Collection;

template <typename C, typename T>
struct KeyField {
  std::string_view key;
  Handle<T> C::*member;
};
template <typename C, typename T>
constexpr KeyField<C, T> key(std::string_view k, Handle<T> C::*m) {
  return {k, m};
}

namespace detail {

[[noreturn]] void missing_key(const std::string& key);
[[noreturn]] void not_single(const std::string& key, std::string_view collection, const ManifestEntry& entry,
                             const std::vector<UntypedHandle>& handles);
[[noreturn]] void wrong_kind(const std::string& key, std::string_view collection, std::string_view expected,
                             const UntypedHandle& got);
void check_layout_fits(std::string_view collection, const std::string& layout_key, const render::AtlasLayout& layout,
                       const std::string& image_key, const render::Image& image);

// `Folder` and `Files` entries resolve to a list, whatever the number of
// their files (one file included), so no single field can take them.
inline bool resolves_to_list(const ManifestEntry& entry) {
  return std::holds_alternative<FolderEntry>(entry) || std::holds_alternative<FilesEntry>(entry);
}

// Starts the loads an entry asks for; returns the handles to wait for.
std::vector<UntypedHandle> start_entry(AssetServer& server, const ManifestEntry& entry);
// The handles an entry resolves to (after loading); layouts are made here.
std::vector<UntypedHandle> resolve_entry(ecs::World& world, const ManifestEntry& entry);

template <typename T>
std::string_view kind_name();
template <> inline std::string_view kind_name<render::Image>() { return "Image"; }
template <> inline std::string_view kind_name<render::AtlasLayout>() { return "TextureAtlasLayout"; }
template <> inline std::string_view kind_name<audio::AudioSource>() { return "AudioSource"; }
template <> inline std::string_view kind_name<render::FontAsset>() { return "Font"; }
template <> inline std::string_view kind_name<render::GltfAsset>() { return "Gltf"; }

}  // namespace detail

// Load step: the handles to wait for, in key order.
template <typename C>
std::vector<UntypedHandle> load_collection(ecs::World& world) {
  auto& keys = world.resource<AssetKeys>();
  auto& server = world.resource_mut<AssetServer>();
  std::vector<UntypedHandle> wait;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              std::string key(f.key);
              const ManifestEntry* entry = keys.find(key);
              if (entry == nullptr) detail::missing_key(key);
              auto started = detail::start_entry(server, *entry);
              wait.insert(wait.end(), started.begin(), started.end());
            }(),
            ...);
      },
      Collection<C>::fields);
  return wait;
}

template <typename H>
struct HandleTarget;
template <typename T>
struct HandleTarget<Handle<T>> {
  using type = T;
};

// Create step: the finished collection.
template <typename C>
C create_collection(ecs::World& world) {
  C out{};
  // Sheets to check afterwards: "<name>.layout" and "<name>.image" pairs.
  std::vector<std::pair<std::string, Handle<render::AtlasLayout>>> layouts;
  std::vector<std::pair<std::string, Handle<render::Image>>> images;
  std::apply(
      [&](const auto&... f) {
        (
            [&] {
              using H = std::decay_t<decltype(out.*(f.member))>;
              using T = typename HandleTarget<H>::type;
              std::string key(f.key);
              const ManifestEntry& entry = *world.resource<AssetKeys>().find(key);
              auto handles = detail::resolve_entry(world, entry);
              if (handles.size() != 1 || detail::resolves_to_list(entry)) {
                detail::not_single(key, Collection<C>::name, entry, handles);
              }
              H typed = H::typed_from(handles.front());
              if (typed.is_null()) detail::wrong_kind(key, Collection<C>::name, detail::kind_name<T>(), handles.front());
              out.*(f.member) = typed;
              if constexpr (std::is_same_v<T, render::AtlasLayout>) layouts.emplace_back(key, typed);
              if constexpr (std::is_same_v<T, render::Image>) images.emplace_back(key, typed);
            }(),
            ...);
      },
      Collection<C>::fields);
  for (const auto& [layout_key, layout] : layouts) {
    if (!layout_key.ends_with(".layout")) continue;
    std::string image_key = layout_key.substr(0, layout_key.size() - 7) + ".image";
    for (const auto& [key, image] : images) {
      if (key != image_key) continue;
      const auto* l = world.resource<Assets<render::AtlasLayout>>().get(layout);
      const auto* i = world.resource<Assets<render::Image>>().get(image);
      if (l != nullptr && i != nullptr) detail::check_layout_fits(Collection<C>::name, layout_key, *l, key, *i);
    }
  }
  return out;
}

}  // namespace engine::assets
