/*
 * Decides whether a camera's earlier image can stand in for a new drawing. drawn() takes a
 * snapshot of the inputs, and shows() compares a later frame with it, the per-vertex motion test
 * coming last for each mesh. shows() updates nothing, so motion is measured from the last drawing
 * and slow drift adds up until it forces a new one. Both walk frame.meshes through the same
 * drawable() filter, which keeps their entries paired by position.
 */
#include "engine/render/still_scene.hpp"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/render/texture.hpp"

namespace engine::render::detail {
namespace {

bool drawable(const MeshDraw& d) { return d.mesh != nullptr && d.material != nullptr && d.mesh->valid(); }

std::uint64_t serial_of(const Texture* t) { return t != nullptr ? t->serial() : 0; }

// The remembered material's texture pointers may have outlived their textures, so the serials
// taken at drawing time stand in for them; only b's pointers are followed.
bool same_material(const Material& a, std::uint64_t a_base, std::uint64_t a_mr, const Material& b) {
  return a.base_color == b.base_color && a_base == serial_of(b.base_color_texture) && a.metallic == b.metallic &&
         a.perceptual_roughness == b.perceptual_roughness && a.reflectance == b.reflectance &&
         a_mr == serial_of(b.metallic_roughness_texture) && a.unlit == b.unlit && a.alpha_mode == b.alpha_mode &&
         a.alpha_cutoff == b.alpha_cutoff && a.double_sided == b.double_sided;
}

}  // namespace

float screen_motion(const glm::mat4& view_proj, glm::vec2 size, std::span<const glm::vec3> positions,
                    const glm::mat4& before, const glm::mat4& after) {
  constexpr float kFar = std::numeric_limits<float>::infinity();
  if (before == after) return 0.0F;
  const glm::mat4 was = view_proj * before;
  const glm::mat4 now = view_proj * after;
  // Normalised device coordinates span 2 units across the image, so half the size turns them into
  // pixels: a shift of 0.01 in an image 1920 wide is 9.6 pixels.
  const glm::vec2 half = size * 0.5F;
  float most = 0.0F;
  for (const glm::vec3& p : positions) {
    const glm::vec4 a = was * glm::vec4(p, 1.0F);
    const glm::vec4 b = now * glm::vec4(p, 1.0F);
    // Written as a negation so that a NaN w is refused too.
    if (!(a.w > 1e-6F && b.w > 1e-6F)) return kFar;
    const float moved = glm::length((glm::vec2(b) / b.w - glm::vec2(a) / a.w) * half);
    if (!(moved <= most)) most = moved;  // NaN included
  }
  return std::isfinite(most) ? most : kFar;
}

bool StillScene::shows(const Frame& frame, const glm::mat4& view_proj, Color clear, glm::ivec2 size) const {
  if (!valid_ || size != size_ || view_proj != view_proj_ || !(clear == clear_)) return false;
  if (frame.point_lights != lights_ || !(frame.ambient == ambient_)) return false;
  std::size_t k = 0;
  for (const MeshDraw& d : frame.meshes) {
    if (!drawable(d)) continue;
    if (k == draws_.size()) return false;
    const Draw& was = draws_[k++];
    if (was.mesh != d.mesh->serial() || !same_material(was.material, was.base_texture, was.mr_texture, *d.material)) {
      return false;
    }
    // An infinite motion fails this comparison as well, so a moved mesh that reaches the camera's
    // plane is drawn anew.
    if (!(screen_motion(view_proj, glm::vec2(size), d.mesh->positions(), was.world, d.world) < kStillMotion)) {
      return false;
    }
  }
  // Remembered draws left over mean that meshes have gone from the end of the list.
  return k == draws_.size();
}

void StillScene::drawn(const Frame& frame, const glm::mat4& view_proj, Color clear, glm::ivec2 size) {
  valid_ = true;
  view_proj_ = view_proj;
  clear_ = clear;
  size_ = size;
  lights_ = frame.point_lights;
  ambient_ = frame.ambient;
  draws_.clear();
  for (const MeshDraw& d : frame.meshes) {
    if (!drawable(d)) continue;
    draws_.push_back(Draw{d.mesh->serial(), *d.material, serial_of(d.material->base_color_texture),
                          serial_of(d.material->metallic_roughness_texture), d.world});
  }
}

}  // namespace engine::render::detail
