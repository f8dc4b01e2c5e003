#pragma once
// A PBR-lite material for 3-D meshes (metallic-roughness model).
//
// `base_color` is linear (build it with Color::srgb from designer values; values
// above 1 are allowed and make a surface glow through bloom); it multiplies the
// optional `base_color_texture` (sRGB). `metallic_roughness_texture` (linear;
// blue = metallic, green = roughness, as in glTF) multiplies the two factors.
// `unlit` shows the base colour as is. Alpha: `Opaque` ignores alpha; `Mask`
// discards fragments with alpha below `alpha_cutoff`; `Blend` draws after the
// opaque meshes, sorted back to front, without writing depth. Back faces are
// culled unless `double_sided`. Textures are borrowed: they must outlive every
// frame that draws the material.

#include "engine/render/color.hpp"

namespace engine::render {

class Texture;

enum class AlphaMode { Opaque, Mask, Blend };

struct Material {
  Color base_color = kWhite;
  const Texture* base_color_texture = nullptr;
  float metallic = 0.0F;
  float perceptual_roughness = 0.5F;
  float reflectance = 0.5F;
  const Texture* metallic_roughness_texture = nullptr;
  bool unlit = false;
  AlphaMode alpha_mode = AlphaMode::Opaque;
  float alpha_cutoff = 0.5F;
  bool double_sided = false;
};

}  // namespace engine::render
