/*
 * Draws one camera's meshes, choosing for each a shader program specialised by its material and
 * the number of lights. draw() turns the frame's lights into a Shared block, sorts the meshes into
 * opaque and blended lists, and sends both through draw_mesh(). That asks program() for the
 * variant, which build() compiles on a miss, and uploads the Shared block once per program and
 * pass. The pass number that draw() advances is what marks a program's shared uniforms as stale.
 */
#include "engine/render/mesh_pass.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <glm/gtc/type_ptr.hpp>
#include <glm/matrix.hpp>
#include <spdlog/spdlog.h>

#include "engine/render/gl_util.hpp"
#include "engine/render/light.hpp"
#include "engine/render/mesh.hpp"
#include "engine/render/pass_common.hpp"
#include "engine/render/shaders.hpp"

namespace engine::render::detail {

// Only the first light_count entries of the two arrays are written and uploaded; the rest stay
// uninitialised. pos_range packs the position in xyz and the range in w.
struct MeshPass::Shared {
  glm::mat4 view_proj;
  glm::vec3 camera_position;
  int light_count = 0;
  glm::vec4 pos_range[kMaxPointLights];
  glm::vec3 radiance[kMaxPointLights];
  glm::vec3 ambient;
};

MeshPass::MeshPass() {
  // Built now, so that a driver that cannot build it fails here rather than in a frame.
  try {
    build(variant(false, false, false, AlphaMode::Opaque, 1));
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the programs are
    // deleted here.
    release();
    throw;
  }
}

MeshPass::~MeshPass() { release(); }

void MeshPass::release() {
  for (Program& m : programs_) delete_program(m.program);
}

// Packs the choices into one index that build() unpacks by division and remainder. Lit, base
// texture, no metallic-roughness texture, Mask and 2 lights give 6 + 1 = 7, then 7 + 24 * 2 = 55.
// Choices that cannot affect the shader are dropped, so they do not cause duplicate programs.
int MeshPass::variant(bool unlit, bool base_texture, bool mr_texture, AlphaMode alpha, int lights) {
  const int alpha_mode = alpha == AlphaMode::Opaque ? 0 : alpha == AlphaMode::Mask ? 1 : 2;
  // An unlit surface reads no metallic-roughness texture and takes no light.
  const int kind = (unlit ? 12 : 0) + (base_texture ? 6 : 0) + (!unlit && mr_texture ? 3 : 0) + alpha_mode;
  return kind + kMaterialKinds * (unlit ? 0 : std::clamp(lights, 0, kMaxPointLights));
}

// Reverses variant(): 55 gives kind 7 and LIGHTS 2, and kind 7 gives UNLIT 0, BASE_TEXTURE 1,
// MR_TEXTURE 0, ALPHA_MODE 1. If compilation throws, the program name stays 0, which program()
// relies on.
void MeshPass::build(int v) {
  Program& m = programs_[static_cast<std::size_t>(v)];
  const int kind = v % kMaterialKinds;
  const std::string fragment = with_defines(kMeshFragment, {{"UNLIT", kind / 12},
                                                            {"BASE_TEXTURE", (kind / 6) % 2},
                                                            {"MR_TEXTURE", (kind / 3) % 2},
                                                            {"ALPHA_MODE", kind % 3},
                                                            {"LIGHTS", v / kMaterialKinds}});
  m.program = compile_program(kMeshVertex, fragment.c_str(), "mesh");
  auto loc = [&](const char* name) { return glGetUniformLocation(m.program, name); };
  m.model = loc("u_model");
  m.normal_matrix = loc("u_normal_matrix");
  m.view_proj = loc("u_view_proj");
  m.base_color = loc("u_base_color");
  m.metallic = loc("u_metallic");
  m.roughness = loc("u_roughness");
  m.reflectance = loc("u_reflectance");
  m.alpha_cutoff = loc("u_alpha_cutoff");
  m.camera_position = loc("u_camera_position");
  m.light_position_range = loc("u_light_position_range");
  m.light_radiance = loc("u_light_radiance");
  m.ambient = loc("u_ambient");
  m.prepared = -1;
  // glUniform1i writes to the program in use. The texture units never change, so they are set once
  // here, matching the units draw_mesh() binds.
  glUseProgram(m.program);
  glUniform1i(loc("u_base_texture"), 0);
  glUniform1i(loc("u_mr_texture"), 1);
}

// The program of a variant, built on first use; null (logged once) when the driver refuses it.
MeshPass::Program* MeshPass::program(int v) {
  const auto index = static_cast<std::size_t>(v);
  Program& m = programs_[index];
  if (m.program == 0 && !failed_[index]) {
    try {
      build(v);
    } catch (const std::exception& e) {
      spdlog::error("renderer: {}; meshes of this kind are not drawn", e.what());
      // Remembered so that a refused variant is not compiled again for every mesh and frame.
      failed_[index] = true;
    }
  }
  return m.program != 0 ? &m : nullptr;
}

void MeshPass::draw(const Frame& frame, const Camera& camera, const glm::mat4& view, const glm::mat4& view_proj,
                    const Texture& white, RenderStats& stats) {
  // Must change before any mesh is drawn; otherwise programs would keep the previous camera's
  // matrices and lights.
  ++pass_;
  Shared shared;
  shared.view_proj = view_proj;
  shared.camera_position = glm::vec3(camera.world[3]);
  int count = 0;
  for (const auto& light : frame.point_lights) {
    if (count == kMaxPointLights) {
      if (!warned_lights_) {
        spdlog::warn("renderer: more than {} point lights; the rest are ignored", kMaxPointLights);
        warned_lights_ = true;
      }
      break;
    }
    const float range = std::isfinite(light.range) && light.range > 0.0F ? light.range : 0.0F;
    shared.pos_range[count] = glm::vec4(light.position, range);
    const Color c = safe_color(light.color);
    // A point light spreads its power over the 4 pi steradians of a sphere: a sanitized power of
    // 1256.6 gives about 100 candela.
    const float candela = sanitized_power(light.intensity) / (4.0F * std::numbers::pi_v<float>);
    // safe_color() lets negative channels through, so they are raised to zero here.
    shared.radiance[count] = glm::max(glm::vec3(c.r, c.g, c.b), glm::vec3(0.0F)) * (candela * kExposure);
    ++count;
  }
  shared.light_count = count;
  const Color ac = safe_color(frame.ambient.color);
  const float brightness = sanitized_power(frame.ambient.brightness);
  shared.ambient = glm::max(glm::vec3(ac.r, ac.g, ac.b), glm::vec3(0.0F)) * (brightness * kExposure);

  std::vector<const MeshDraw*> opaque, blended;
  for (const auto& d : frame.meshes) {
    // Mask materials go with the opaque ones: they need no sorting and write depth.
    if (d.mesh == nullptr || d.material == nullptr || !d.mesh->valid()) continue;
    (d.material->alpha_mode == AlphaMode::Blend ? blended : opaque).push_back(&d);
  }
  // Distance is judged by the mesh's origin alone. Origins at view z -10 and -2 are drawn in that
  // order, and equal ones keep their order in the frame.
  auto view_z = [&](const MeshDraw* d) { return (view * d->world[3]).z; };
  // Farther first (more negative view z).
  std::stable_sort(blended.begin(), blended.end(),
                   [&](const MeshDraw* a, const MeshDraw* b) { return view_z(a) < view_z(b); });

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  for (const MeshDraw* d : opaque) draw_mesh(*d, shared, white, stats);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that coverage accumulates: alpha 0.5 over 1 gives 0.5 + 0.5 = 1,
  // where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Blended meshes are still hidden by opaque ones, but write no depth, so they cannot hide each
  // other.
  glDepthMask(GL_FALSE);
  for (const MeshDraw* d : blended) draw_mesh(*d, shared, white, stats);
  // Depth clears obey this mask too, so it must not stay off for later work.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

void MeshPass::draw_mesh(const MeshDraw& d, const Shared& shared, const Texture& white, RenderStats& stats) {
  const Material& m = *d.material;
  const bool has_base = m.base_color_texture != nullptr && m.base_color_texture->valid();
  const bool has_mr = m.metallic_roughness_texture != nullptr && m.metallic_roughness_texture->valid();
  Program* p = program(variant(m.unlit, has_base, has_mr, m.alpha_mode, shared.light_count));
  if (p == nullptr) return;
  glUseProgram(p->program);
  // Uniform values belong to the program object and survive switching programs, so one upload per
  // pass is enough.
  if (p->prepared != pass_) {
    p->prepared = pass_;
    glUniformMatrix4fv(p->view_proj, 1, GL_FALSE, glm::value_ptr(shared.view_proj));
    glUniform3fv(p->camera_position, 1, glm::value_ptr(shared.camera_position));
    if (shared.light_count > 0) {
      glUniform4fv(p->light_position_range, shared.light_count, glm::value_ptr(shared.pos_range[0]));
      glUniform3fv(p->light_radiance, shared.light_count, glm::value_ptr(shared.radiance[0]));
    }
    glUniform3fv(p->ambient, 1, glm::value_ptr(shared.ambient));
  }
  if (m.double_sided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  }
  glUniformMatrix4fv(p->model, 1, GL_FALSE, glm::value_ptr(d.world));
  const glm::mat3 upper(d.world);
  // Normals take the inverse transpose to stay perpendicular under uneven scale: a scale of (2, 1,
  // 1) multiplies them by (0.5, 1, 1).
  const float det = glm::determinant(upper);
  // A singular transform (a zero scale) is not inverted: its normals are only renormalised.
  const glm::mat3 normal_matrix =
      std::isfinite(det) && std::abs(det) > 1e-12F ? glm::transpose(glm::inverse(upper)) : upper;
  glUniformMatrix3fv(p->normal_matrix, 1, GL_FALSE, glm::value_ptr(normal_matrix));
  const Color base = safe_color(m.base_color);
  glUniform4f(p->base_color, base.r, base.g, base.b, base.a);
  glActiveTexture(GL_TEXTURE0);
  // White stands in for a missing texture, so both units have one bound whichever variant runs.
  glBindTexture(GL_TEXTURE_2D, has_base ? m.base_color_texture->gl_name() : white.gl_name());
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, has_mr ? m.metallic_roughness_texture->gl_name() : white.gl_name());
  glActiveTexture(GL_TEXTURE0);
  glUniform1f(p->metallic, std::isfinite(m.metallic) ? m.metallic : 0.0F);
  glUniform1f(p->roughness, std::isfinite(m.perceptual_roughness) ? m.perceptual_roughness : 0.5F);
  glUniform1f(p->reflectance, std::isfinite(m.reflectance) ? m.reflectance : 0.5F);
  glUniform1f(p->alpha_cutoff, m.alpha_cutoff);
  glBindVertexArray(d.mesh->vao());
  glDrawElements(GL_TRIANGLES, d.mesh->index_count(), GL_UNSIGNED_INT, nullptr);
  ++stats.draw_calls;
  ++stats.meshes;
  glBindVertexArray(0);
}

}  // namespace engine::render::detail
