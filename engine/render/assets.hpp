// The renderer's asset types, and RenderAssetPlugin, which registers their
// loaders with the asset server (no GL context needed: the GPU copies are made
// when first drawn).
//
//   extension            asset
//   png jpg jpeg bmp tga Image      (RGBA8 pixels and an optional sampler)
//   ttf otf              FontAsset  (a FreeType face; glyphs rasterise on first draw)
//   gltf glb             GltfAsset  (scene N from the "#SceneN" label, default 0)
//
// RenderAssetPlugin also inserts the stores `Assets<Image>`, `Assets<FontAsset>`,
// `Assets<GltfAsset>` and `Assets<AtlasLayout>`. Add it after AssetServerPlugin.
#pragma once

#include <memory>
#include <optional>

#include "engine/app/app.hpp"
#include "engine/render/font.hpp"
#include "engine/render/gltf.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"

namespace engine::render {

struct Image {
  ImageData data;
  // None: the program's default sampler (nearest-neighbour).
  std::optional<Sampler> sampler;
};

struct FontAsset {
  std::shared_ptr<Font> font;
};

struct GltfAsset {
  std::shared_ptr<const GltfSceneData> scene;
};

struct RenderAssetPlugin {
  void build(app::App& app) const;
};

}  // namespace engine::render
