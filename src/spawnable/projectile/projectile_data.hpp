// The projectile data: `ProjectileData`, one record per `ProjectileType`.
//
// The built-in text `projectiles.ron` is one map from `ProjectileType` to
// `ProjectileData` (read in spawnable/data_texts.hpp into
// `ProjectileResource`). Every field is required; keys that are no field (the
// built-in text's `collider_dimensions`) are skipped.
#pragma once

#include <array>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::projectile {

// The behaviours (and their text form) are shared with the collision sorting.
namespace projectile_behavior = zephyrion_interface::spawnable::projectile_behavior;
using zephyrion_interface::spawnable::ProjectileBehavior;
using zephyrion_interface::spawnable::projectile_behavior_names;

struct ProjectileData {
  zephyrion_interface::spawnable::ProjectileType projectile_type;
  std::vector<zephyrion_interface::spawnable::SpawnableBehavior> spawnable_behaviors;
  std::vector<ProjectileBehavior> projectile_behaviors;
  zephyrion_interface::animation::AnimationData animation;
  float z_level = 0.0f;
  zephyrion_interface::spawnable::ColliderData collider;
  bool is_solid = false;
  zephyrion_interface::spawnable::RgbaColor bloom_color;
};

struct ProjectileResource {
  std::unordered_map<zephyrion_interface::spawnable::ProjectileType, ProjectileData> projectiles;
};

}  // namespace zephyrion::spawnable::projectile

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Record<zephyrion::spawnable::projectile::ProjectileData> {
  using T = zephyrion::spawnable::projectile::ProjectileData;
  static constexpr std::string_view name = "ProjectileData";
  static constexpr auto fields = std::tuple{
      field("projectile_type", &T::projectile_type),
      field("spawnable_behaviors", &T::spawnable_behaviors),
      field("projectile_behaviors", &T::projectile_behaviors),
      field("animation", &T::animation),
      field("z_level", &T::z_level),
      field("collider", &T::collider),
      field("is_solid", &T::is_solid),
      field("bloom_color", &T::bloom_color),
  };
};

// `projectiles.ron` is a bare map from `ProjectileType` to `ProjectileData`.
template <>
struct engine::ron::Custom<zephyrion::spawnable::projectile::ProjectileResource> {
  static void read(Parser& p, zephyrion::spawnable::projectile::ProjectileResource& out) {
    engine::ron::read(p, out.projectiles);
  }
};
