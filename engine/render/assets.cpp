/*
 * Connects file decoding to the asset server: build looks the server up in the app's world, gives
 * it one loader lambda per asset type, then creates the stores. The loaders capture nothing, so
 * they depend only on the path and label passed to them.
 */
#include "engine/render/assets.hpp"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/assets/asset_server.hpp"
#include "engine/ecs/error.hpp"
#include "engine/render/atlas.hpp"

namespace engine::render {

void RenderAssetPlugin::build(app::App& app) const {
  auto* server = app.world().try_resource_mut<assets::AssetServer>();
  // Checked before any loader or store is added, so a wrong plugin order leaves the world
  // untouched by this plugin.
  if (server == nullptr) ecs::fail("RenderAssetPlugin: add AssetServerPlugin first");
  server->register_loader<Image>({"png", "jpg", "jpeg", "bmp", "tga"}, [](const std::filesystem::path& file, const std::string&) {
    return Image{decode_image(assets::read_file_bytes(file), file.string()), std::nullopt};
  });
  server->register_loader<FontAsset>({"ttf", "otf"}, [](const std::filesystem::path& file, const std::string&) {
    return FontAsset{std::make_shared<Font>(Font::from_bytes(assets::read_file_bytes(file), file.string()))};
  });
  server->register_loader<GltfAsset>({"gltf", "glb"}, [](const std::filesystem::path& file, const std::string& label) {
    int scene = 0;
    if (!label.empty()) {
      if (!label.starts_with("Scene")) throw std::runtime_error("unknown label '" + label + "'");
      // Skips the five letters of "Scene": "Scene2" loads scene 2, and std::stoi throws when no
      // number follows.
      scene = std::stoi(label.substr(5));
    }
    return GltfAsset{std::make_shared<const GltfSceneData>(load_gltf_scene(file, scene))};
  });
  app.world().init_resource<assets::Assets<Image>>();
  app.world().init_resource<assets::Assets<FontAsset>>();
  app.world().init_resource<assets::Assets<GltfAsset>>();
  app.world().init_resource<assets::Assets<AtlasLayout>>();
}

}  // namespace engine::render
