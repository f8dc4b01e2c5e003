#pragma once
// glTF 2.0 models (.gltf with external or embedded buffers, or .glb) through tinygltf.
//
// `load_gltf_scene(path, scene_index)` reads the file and flattens one scene
// (index 0 is the model's "#Scene0") into CPU data: one MeshData per triangle
// primitive (positions, normals, first UV set, indices; missing indices mean
// one triangle per three vertices), its materials (base colour factor and
// texture, metallic and roughness factors and texture, alpha mode and cutoff,
// double-sidedness, KHR_materials_unlit), each image's filters (the sampler of
// the first texture using it: a mipmapped minification filter makes the
// uploaded texture's mipmaps) and the instances with their node
// transforms multiplied down from the scene's roots. It needs no GL context and
// may run on a loader thread. Errors throw std::runtime_error naming the file:
// unreadable or invalid files, a missing scene, malformed accessors.
// Non-triangle primitives are skipped with a warning.
//
// `GltfScene::upload` makes the GPU resources (needs the GL context current);
// `append_draws` adds one MeshDraw per instance under a parent transform. The
// draws point into the GltfScene, which must outlive the frame; moving a
// GltfScene keeps those addresses valid.

#include <filesystem>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/color.hpp"
#include "engine/render/draw.hpp"
#include "engine/render/image.hpp"
#include "engine/render/material.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/texture.hpp"

namespace engine::render {

struct GltfMaterialData {
  Color base_color = kWhite;  // glTF factors are linear already
  int base_color_image = -1;  // index into GltfSceneData::images
  float metallic = 1.0F;
  float roughness = 1.0F;
  int metallic_roughness_image = -1;
  AlphaMode alpha_mode = AlphaMode::Opaque;
  float alpha_cutoff = 0.5F;
  bool double_sided = false;
  bool unlit = false;
};

// A glTF sampler's minification filter: within a level, and between mipmap
// levels (none, nearest or linear). A sampler that names none minifies as it
// magnifies, without mipmaps.
struct GltfMinFilter {
  Sampler sampler = Sampler::Linear;
  Mipmaps mipmaps = Mipmaps::None;
  friend constexpr bool operator==(const GltfMinFilter&, const GltfMinFilter&) = default;
};

struct GltfInstance {
  std::size_t mesh = 0;      // index into meshes
  std::size_t material = 0;  // index into materials
  glm::mat4 local{1.0F};     // relative to the scene root
};

struct GltfSceneData {
  std::vector<ImageData> images;
  std::vector<Sampler> image_samplers;  // per image: the sampler of the first texture using it (magnification)
  std::vector<GltfMinFilter> image_min_filters;  // per image: that sampler's minification
  std::vector<MeshData> meshes;
  std::vector<GltfMaterialData> materials;  // the last one is the glTF default material
  std::vector<GltfInstance> instances;
};

GltfSceneData load_gltf_scene(const std::filesystem::path& path, int scene_index = 0);

class GltfScene {
 public:
  static GltfScene upload(const GltfSceneData& data);
  void append_draws(const glm::mat4& parent, std::vector<MeshDraw>& out) const;
  std::size_t instance_count() const { return instances_.size(); }

 private:
  std::vector<Texture> textures_;
  std::vector<Mesh> meshes_;
  std::vector<Material> materials_;
  std::vector<GltfInstance> instances_;
};

}  // namespace engine::render
