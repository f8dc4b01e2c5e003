// The plugins of the asset collections.
//
// `ManifestPlugin` registers the loader of asset manifests (files ending in
// "assets.ron", see manifest.hpp) and inserts `Assets<Manifest>` and the key
// table `AssetKeys`. Add it after AssetServerPlugin.
//
// `AssetPlugin` is the asset server with the loaders of every asset kind: a
// plugin group of, in this order, AssetServerPlugin (the server, at `root`),
// RenderAssetPlugin (images, fonts, glTF scenes), AudioAssetPlugin (sounds,
// decoded at `audio_sample_rate`) and ManifestPlugin.
#pragma once

#include <cstdint>
#include <string>

#include "engine/app/app.hpp"

namespace engine::assets {

struct ManifestPlugin {
  void build(app::App& app) const;
};

struct AssetPlugin {
  // The asset root; relative roots are resolved against the executable's directory.
  std::string root = "assets";
  // The rate sounds are decoded at (the mixer's).
  std::uint32_t audio_sample_rate = 48000;
  app::PluginGroupBuilder build() const;
};

}  // namespace engine::assets
