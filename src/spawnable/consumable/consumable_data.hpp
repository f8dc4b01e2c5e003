// The consumable data: `ConsumableData`, one record per `ConsumableType`.
//
// The built-in text `consumables.ron` is one map from `ConsumableType` to
// `ConsumableData` (read in spawnable/data_texts.hpp into
// `ConsumableResource`). Every field is required; keys that are no field are
// skipped.
#pragma once

#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"

namespace zephyrion::spawnable::consumable {

// The effect and behaviour vocabulary is shared (the pickup component carries it).
using zephyrion_interface::spawnable::ConsumableBehavior;
using zephyrion_interface::spawnable::ConsumableEffect;

struct ConsumableData {
  zephyrion_interface::spawnable::ConsumableType consumable_type = zephyrion_interface::spawnable::ConsumableType::Money1;
  glm::vec2 collider_dimensions{0.0f};  // full width and height before scaling
  std::vector<zephyrion_interface::spawnable::SpawnableBehavior> spawnable_behaviors;
  zephyrion_interface::animation::AnimationData animation;
  zephyrion_interface::spawnable::InitialMotion initial_motion;
  std::vector<ConsumableEffect> consumable_effects;
  std::vector<ConsumableBehavior> consumable_behaviors;
  glm::vec2 speed{0.0f};
  glm::vec2 acceleration{0.0f};
  glm::vec2 deceleration{0.0f};
  float z_level = 0.0f;
  zephyrion_interface::spawnable::RgbaColor bloom_color;
};

struct ConsumableResource {
  std::unordered_map<zephyrion_interface::spawnable::ConsumableType, ConsumableData> consumables;
};

}  // namespace zephyrion::spawnable::consumable

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Record<zephyrion::spawnable::consumable::ConsumableData> {
  using T = zephyrion::spawnable::consumable::ConsumableData;
  static constexpr std::string_view name = "ConsumableData";
  static constexpr auto fields = std::tuple{
      field("consumable_type", &T::consumable_type),
      field("collider_dimensions", &T::collider_dimensions),
      field("spawnable_behaviors", &T::spawnable_behaviors),
      field("animation", &T::animation),
      field("initial_motion", &T::initial_motion),
      field("consumable_effects", &T::consumable_effects),
      field("consumable_behaviors", &T::consumable_behaviors),
      field("speed", &T::speed),
      field("acceleration", &T::acceleration),
      field("deceleration", &T::deceleration),
      field("z_level", &T::z_level),
      field("bloom_color", &T::bloom_color),
  };
};

// `consumables.ron` is a bare map from `ConsumableType` to `ConsumableData`.
template <>
struct engine::ron::Custom<zephyrion::spawnable::consumable::ConsumableResource> {
  static void read(Parser& p, zephyrion::spawnable::consumable::ConsumableResource& out) {
    engine::ron::read(p, out.consumables);
  }
};
