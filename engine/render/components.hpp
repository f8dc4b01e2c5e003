#pragma once
// ECS components and resources of the renderer (the glue over renderer.hpp).
//
// An entity's place and visibility come from engine/transform: its
// `Transform` relative to its `Parent`, and `Visibility`; RenderPlugin runs
// `propagate_transforms` every frame, and draws from the resulting
// `GlobalTransform` and `InheritedVisibility`.
//
// What draws:
// - a camera: `Camera` (camera.hpp) plus `Camera2d` or `Camera3d`, which also
//   sets the camera's kind; the camera stands at its GlobalTransform;
// - a sprite: `Sprite`, with `TextureAtlas` one frame of an atlas layout
//   (sprite.hpp); an index past the layout's last frame draws nothing and
//   logs a warning once;
// - world-space text: `Text2d`;
// - a mesh: `Mesh3d` with `MeshMaterial3d` (both assets: `Assets<MeshData>`,
//   `Assets<StandardMaterial>`); a glTF scene: `SceneRoot`;
// - a point light: `PointLight` (light.hpp; its `position` is ignored, the
//   GlobalTransform places it).
// Resources: `ClearColor`, `AmbientLight` (light.hpp), and `UiDrawList`,
// which the UI fills each frame and the render system draws over everything
// and then empties. Anything whose asset is not loaded yet is skipped.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/atlas.hpp"
#include "engine/render/color.hpp"
#include "engine/render/draw.hpp"
#include "engine/render/font.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"

namespace engine::render {

struct Camera2d {};
struct Camera3d {};

struct Text2d {
  assets::Handle<FontAsset> font;
  std::string text;
  float size = 16.0F;
  Color color = kWhite;
  TextJustify justify = TextJustify::Left;
  std::optional<float> max_width;
};

// A material asset: Material (material.hpp) with its texture named by handle.
struct StandardMaterial {
  Color base_color = kWhite;
  assets::Handle<Image> base_color_texture;
  float metallic = 0.0F;
  float perceptual_roughness = 0.5F;
  float reflectance = 0.5F;
  bool unlit = false;
  AlphaMode alpha_mode = AlphaMode::Opaque;
  float alpha_cutoff = 0.5F;
  bool double_sided = false;
};

struct Mesh3d {
  assets::Handle<MeshData> mesh;
};

struct MeshMaterial3d {
  assets::Handle<StandardMaterial> material;
};

struct SceneRoot {
  assets::Handle<GltfAsset> scene;
};

struct ClearColor {
  Color color = kBlack;
};

struct UiDrawList {
  std::vector<UiDraw> items;
};

}  // namespace engine::render
