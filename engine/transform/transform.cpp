/*
 * Builds the local matrix directly from translation, quaternion and scale, in one step instead of
 * multiplying three matrices.
 */
#include "engine/transform/transform.hpp"

namespace engine::transform {

glm::mat4 Transform::matrix() const {
  const glm::quat& q = rotation;
  // Standard quaternion-to-matrix formula, without dividing by |q|^2.
  const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
  const float xx = q.x * x2, xy = q.x * y2, xz = q.x * z2;
  const float yy = q.y * y2, yz = q.y * z2, zz = q.z * z2;
  const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
  glm::mat4 m(1.0F);
  // Each m[i] is a column, so scaling whole columns applies scale before rotation. With w = 1, z =
  // 0.5 and unit scale, this column is (0.5, 1, 0, 0).
  m[0] = glm::vec4((1.0F - (yy + zz)) * scale.x, (xy + wz) * scale.x, (xz - wy) * scale.x, 0.0F);
  m[1] = glm::vec4((xy - wz) * scale.y, (1.0F - (xx + zz)) * scale.y, (yz + wx) * scale.y, 0.0F);
  m[2] = glm::vec4((xz + wy) * scale.z, (yz - wx) * scale.z, (1.0F - (xx + yy)) * scale.z, 0.0F);
  m[3] = glm::vec4(translation, 1.0F);
  return m;
}

}  // namespace engine::transform
