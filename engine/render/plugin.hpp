#pragma once
// RenderPlugin: the renderer in the app (components in components.hpp).
//
// Add it after the window plugin (whose build makes the GL context current);
// building it without a current OpenGL 3.3 core context throws
// std::runtime_error. It inserts `RenderContext` (the Renderer and the GPU
// copies of image, mesh and glTF assets, made the first time they are drawn),
// `ClearColor` (black), `AmbientLight` (brightness 80), `UiDrawList`,
// `Assets<MeshData>` and `Assets<StandardMaterial>`, and adds
// - PostUpdate: `engine::transform::propagate_transforms`;
// - Render: `render_world`: builds the frame from the world, renders it at the
//   primary window's drawable size (or `RenderContext::size` without a
//   window), and swaps the primary window's buffers.
// GPU copies live as long as the RenderContext; remove that resource while the
// GL context is still current.

#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/app/app.hpp"
#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/draw.hpp"
#include "engine/render/gltf.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine::render {

struct RenderContext {
  std::unique_ptr<Renderer> renderer;
  glm::ivec2 size{0, 0};  // used when there is no primary window
  std::unordered_map<assets::AssetId, std::pair<Sampler, Texture>> textures;
  std::unordered_map<assets::AssetId, Mesh> meshes;
  std::unordered_map<assets::AssetId, GltfScene> scenes;
  Frame frame;                      // reused every frame
  std::vector<Material> materials;  // this frame's resolved materials
  bool warned_atlas_index = false;
};

// The GPU texture of an image asset, uploaded on first use (and again when the
// image's sampler changes) into the world's RenderContext. Null without a
// RenderContext, for a null handle or an image not loaded yet.
const Texture* image_texture(ecs::World& world, const assets::Handle<Image>& image);

// Draws the world (see above). Does nothing without a RenderContext.
void render_world(ecs::World& world);

struct RenderPlugin {
  void build(app::App& app) const;
};

}  // namespace engine::render
