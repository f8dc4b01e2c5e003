#pragma once
// Internal: the 3-D pass. Draws a frame's meshes as one camera sees them, into
// the bound target (depth test on; opaque meshes first, then blended ones
// farthest first), lit by the frame's point lights (the first 16) and ambient
// light. One program per kind of material and number of lights, built when
// first needed.

#include <array>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>

#include "engine/render/camera.hpp"
#include "engine/render/draw.hpp"
#include "engine/render/shaders.hpp"
#include "engine/render/material.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine::render::detail {

class MeshPass {
 public:
  // Builds the most common program; throws std::runtime_error when the driver refuses it.
  MeshPass();
  ~MeshPass();
  MeshPass(const MeshPass&) = delete;
  MeshPass& operator=(const MeshPass&) = delete;

  void draw(const Frame& frame, const Camera& camera, const glm::mat4& view, const glm::mat4& view_proj,
            const Texture& white, RenderStats& stats);

 private:
  struct Program {
    GLuint program = 0;
    GLint model, normal_matrix, view_proj, base_color, metallic, roughness, reflectance, alpha_cutoff,
        camera_position, light_position_range, light_radiance, ambient;
    int prepared = -1;  // the camera pass whose uniforms it holds
  };
  struct Shared;  // what every program of one camera pass takes

  // The program of a kind of material under `lights` point lights (unlit ones take none).
  static int variant(bool unlit, bool base_texture, bool mr_texture, AlphaMode alpha, int lights);
  void build(int variant);
  Program* program(int variant);
  void draw_mesh(const MeshDraw& d, const Shared& shared, const Texture& white, RenderStats& stats);
  void release();

  static constexpr int kMaterialKinds = 24;
  std::array<Program, kMaterialKinds*(kMaxPointLights + 1)> programs_{};
  std::array<bool, kMaterialKinds*(kMaxPointLights + 1)> failed_{};  // did not build (logged once, not drawn)
  int pass_ = 0;
  bool warned_lights_ = false;
};

}  // namespace engine::render::detail
