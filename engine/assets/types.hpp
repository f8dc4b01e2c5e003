// The asset types the server's built-in loaders produce.
//
//   extension            asset
//   png jpg jpeg bmp tga Image      (RGBA8 pixels and an optional sampler)
//   ttf otf              FontAsset  (a FreeType face; glyphs rasterise on first draw)
//   wav ogg oga spx mp3  AudioSource (a clip decoded at the mixer's rate)
//   gltf glb             GltfAsset  (scene N from the "#SceneN" label, default 0)
//   *assets.ron          Manifest   (see manifest.hpp)
#pragma once

#include <memory>
#include <optional>

#include "engine/audio/audio_clip.hpp"
#include "engine/render/font.hpp"
#include "engine/render/gltf.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"

namespace engine::assets {

struct Image {
  render::ImageData data;
  // None: the program's default sampler (nearest-neighbour).
  std::optional<render::Sampler> sampler;
};

struct FontAsset {
  std::shared_ptr<render::Font> font;
};

struct AudioSource {
  audio::ClipHandle clip;
};

struct GltfAsset {
  std::shared_ptr<const render::GltfSceneData> scene;
};

}  // namespace engine::assets
