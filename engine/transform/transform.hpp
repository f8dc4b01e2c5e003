#pragma once
// Where an entity is: its `Transform` (translation / rotation / scale)
// relative to its `Parent` (engine/ecs/hierarchy.hpp), and the
// `GlobalTransform` that `propagate_transforms` (propagate.hpp) works out
// from the whole chain. An entity without `Transform` counts as the identity.
//
// The rotation quaternion is used exactly as given: it is NOT renormalised, so
// a quaternion whose components were written directly (the camera shake writes
// only its z) gives the same matrix the standard quaternion-to-matrix formula
// gives for those components. A zero scale on any axis is allowed; nothing here
// inverts the matrix.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine::transform {

struct Transform {
  glm::vec3 translation{0.0F};
  glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};  // w, x, y, z
  glm::vec3 scale{1.0F};

  static Transform from_xyz(float x, float y, float z) { return Transform{{x, y, z}}; }
  // translation * rotation * scale, rotation unnormalised.
  glm::mat4 matrix() const;
};

// The entity's place in the world: the product of its ancestors' matrices and
// its own. Written by propagate_transforms.
struct GlobalTransform {
  glm::mat4 matrix{1.0F};
  bool operator==(const GlobalTransform&) const = default;
};

}  // namespace engine::transform
