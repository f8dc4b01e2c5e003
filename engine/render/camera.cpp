/*
 * Builds cameras with 2D or 3D defaults and derives their projection and view matrices, replacing
 * unusable viewports or transforms so the results stay finite.
 */
#include "engine/render/camera.hpp"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace engine::render {

Camera Camera::make_2d() {
  Camera c;
  c.kind = CameraKind::Scene2d;
  c.projection = Orthographic{};
  c.tonemapping = Tonemapping::None;
  c.deband_dither = false;
  return c;
}

Camera Camera::make_3d() {
  Camera c;
  c.kind = CameraKind::Scene3d;
  c.projection = Perspective{};
  c.tonemapping = Tonemapping::Filmic;
  c.deband_dither = true;
  return c;
}

glm::mat4 Camera::projection_matrix(glm::vec2 viewport) const {
  // A zero or negative side becomes 1, which keeps w / h and the orthographic extents from
  // degenerating.
  const float w = viewport.x > 0.0F ? viewport.x : 1.0F;
  const float h = viewport.y > 0.0F ? viewport.y : 1.0F;
  if (const auto* o = std::get_if<Orthographic>(&projection)) {
    // At scale 1 a viewport 800 wide spans -400 to 400.
    const float hw = 0.5F * w * o->scale;
    const float hh = 0.5F * h * o->scale;
    return glm::ortho(-hw, hw, -hh, hh, o->near, o->far);
  }
  const auto& p = std::get<Perspective>(projection);
  return glm::perspective(p.fov_y, w / h, p.near, p.far);
}

glm::mat4 Camera::view_matrix() const {
  const float det = glm::determinant(world);
  // A collapsed or non-finite transform has no usable inverse, so the view falls back to identity.
  if (!std::isfinite(det) || std::abs(det) < 1e-12F) return glm::mat4(1.0F);
  return glm::inverse(world);
}

}  // namespace engine::render
