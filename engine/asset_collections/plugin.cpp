/*
 * Hooks manifests into the asset server: the registered loader reads and parses a file, and the
 * stores it fills are created beside it. The group adds the server first because ManifestPlugin
 * looks it up while building and fails without it.
 */
#include "engine/asset_collections/plugin.hpp"

#include <filesystem>
#include <stdexcept>
#include <string_view>

#include "engine/asset_collections/manifest.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/ecs/error.hpp"
#include "engine/render/assets.hpp"
#include "engine/ron/error.hpp"

namespace engine::assets {

void ManifestPlugin::build(app::App& app) const {
  auto* server = app.world().try_resource_mut<AssetServer>();
  if (server == nullptr) ecs::fail("ManifestPlugin: add AssetServerPlugin first");
  // The server calls this on its worker thread, so it touches only the file and never the world.
  server->register_loader<Manifest>({"assets.ron"}, [](const std::filesystem::path& file, const std::string&) {
    auto bytes = read_file_bytes(file);
    auto parsed = parse_manifest(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // The server catches the exception and records its text as the reason the load failed.
    if (!parsed) throw std::runtime_error(ron::failure_message("manifest", file.generic_string(), parsed.error()));
    return std::move(parsed).value();
  });
  app.world().init_resource<Assets<Manifest>>();
  app.world().init_resource<AssetKeys>();
}

app::PluginGroupBuilder AssetPlugin::build() const {
  return app::PluginGroupBuilder::start<AssetPlugin>()
      .add(AssetServerPlugin{root})
      .add(render::RenderAssetPlugin{})
      .add(audio::AudioAssetPlugin{audio_sample_rate})
      .add(ManifestPlugin{});
}

}  // namespace engine::assets
