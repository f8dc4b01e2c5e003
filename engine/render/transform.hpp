#pragma once
// A translation / rotation / scale triple and its matrix.
//
// The rotation quaternion is used exactly as given: it is NOT renormalised, so
// a quaternion whose components were written directly (the camera shake writes
// only its z) gives the same matrix the standard quaternion-to-matrix formula
// gives for those components. A zero scale on any axis is allowed; nothing here
// inverts the matrix.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine::render {

struct Transform {
  glm::vec3 translation{0.0F};
  glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};  // w, x, y, z
  glm::vec3 scale{1.0F};

  static Transform from_xyz(float x, float y, float z) { return Transform{{x, y, z}}; }
  // translation * rotation * scale, rotation unnormalised.
  glm::mat4 matrix() const;
};

}  // namespace engine::render
