// Transforms: the matrix of a translation / rotation / scale, and its
// propagation (with visibility) down the hierarchy.

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"
#include "engine/transform/propagate.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"

namespace engine::transform {
namespace {

Transform at(float x, float y, float z = 0.0F) { return Transform::from_xyz(x, y, z); }

TEST(TransformTest, RotationIsUsedAsGivenWithoutRenormalising) {
  Transform t;
  t.translation = {10.0F, -5.0F, 0.0F};
  // The constructor takes w first, so this is w = 1 and z = 0.1, a squared length of 1.01.
  t.rotation = glm::quat(1.0F, 0.0F, 0.0F, 0.1F);  // as the camera shake writes it: |q| > 1
  const glm::mat4 m = t.matrix();
  // 1 - 2z² gives 0.98 and 2wz gives 0.2. Normalising first would give about 0.9802 and 0.198,
  // well outside the tolerance.
  EXPECT_NEAR(m[0][0], 1.0F - 2.0F * 0.01F, 1e-6F);
  // The first index is the column, so this is the y part of the rotated x axis.
  EXPECT_NEAR(m[0][1], 0.2F, 1e-6F);
  EXPECT_NEAR(m[1][0], -0.2F, 1e-6F);
  EXPECT_EQ(glm::vec3(m[3]), t.translation);
  t.rotation = glm::quat(1.0F, 0.0F, 0.0F, 0.0F);
  // With no rotation the diagonal is the bare scale, and a zero scale must pass through unchanged.
  t.scale = {2.0F, 3.0F, 0.0F};
  const glm::mat4 flat = t.matrix();
  EXPECT_EQ(flat[0][0], 2.0F);
  EXPECT_EQ(flat[1][1], 3.0F);
  EXPECT_EQ(flat[2][2], 0.0F);
}

TEST(PropagateTransformsTest, ChildrenCombineWithTheirParentsAndInheritVisibility) {
  ecs::World world;
  Transform parent_t = at(10.0F, 0.0F);
  parent_t.scale = {2.0F, 2.0F, 1.0F};
  const ecs::Entity parent = world.spawn(parent_t);
  const ecs::Entity child = world.spawn(at(0.0F, -5.0F));
  const ecs::Entity grandchild = world.spawn(at(1.0F, 0.0F), Visibility::Visible);
  const ecs::Entity bare = world.spawn(Visibility::Hidden);  // no transform: identity
  ecs::set_parent(world, child, parent);
  ecs::set_parent(world, grandchild, child);
  // World matrices and inherited visibility are read after this call, so each later change needs
  // another run before it shows.
  propagate_transforms(world);
  // The parent's scale applies to the child's offset: 10 + 2 * 0 and 2 * -5.
  EXPECT_EQ(glm::vec3(world.get<GlobalTransform>(child).matrix[3]), glm::vec3(10.0F, -10.0F, 0.0F));
  // The scale reaches down two levels: 10 + 2 * (0 + 1) = 12.
  EXPECT_EQ(glm::vec3(world.get<GlobalTransform>(grandchild).matrix[3]), glm::vec3(12.0F, -10.0F, 0.0F));
  EXPECT_EQ(world.get<GlobalTransform>(bare).matrix, glm::mat4(1.0F));
  EXPECT_FALSE(world.get<InheritedVisibility>(bare).visible);
  world.insert(parent, Visibility::Hidden);
  propagate_transforms(world);
  // The child has no visibility of its own here and takes the parent's.
  EXPECT_FALSE(world.get<InheritedVisibility>(child).visible);
  EXPECT_TRUE(world.get<InheritedVisibility>(grandchild).visible) << "Visible overrides a hidden parent";
  world.get_mut<Transform>(parent).translation.x = 0.0F;
  propagate_transforms(world);
  EXPECT_EQ(world.get<GlobalTransform>(child).matrix[3].x, 0.0F) << "recomputed every run";
}

}  // namespace
}  // namespace engine::transform
