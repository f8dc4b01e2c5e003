// The consumable data: `ConsumableData`, one record per `ConsumableType`.
//
// The built-in text `consumables.ron` is one map from `ConsumableType` to
// `ConsumableData` (read in spawnable/data_texts.hpp into
// `ConsumableResource`). Every field is required; keys that are no field are
// skipped.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::consumable {

// What collecting a consumable gives: `GainHealth(20)`, `GainMoney(3)`, ...
struct ConsumableEffect {
  enum class Variant : std::uint8_t { GainHealth, GainArmor, GainMoney, GainProjectiles };
  Variant variant = Variant::GainHealth;
  std::uint64_t amount = 0;
  friend constexpr bool operator==(const ConsumableEffect&, const ConsumableEffect&) = default;
};
inline constexpr std::array<std::string_view, 4> consumable_effect_names{"GainHealth", "GainArmor", "GainMoney",
                                                                         "GainProjectiles"};

enum class ConsumableBehavior : std::uint8_t { ApplyEffectsOnImpact };
inline constexpr std::array<std::string_view, 1> consumable_behavior_names{"ApplyEffectsOnImpact"};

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
struct engine::ron::Enum<zephyrion::spawnable::consumable::ConsumableEffect> {
  using T = zephyrion::spawnable::consumable::ConsumableEffect;
  static constexpr std::string_view name = "ConsumableEffect";
  static constexpr auto variants = std::tuple{
      newtype<std::uint64_t>("GainHealth", +[](std::uint64_t a) { return T{T::Variant::GainHealth, a}; }),
      newtype<std::uint64_t>("GainArmor", +[](std::uint64_t a) { return T{T::Variant::GainArmor, a}; }),
      newtype<std::uint64_t>("GainMoney", +[](std::uint64_t a) { return T{T::Variant::GainMoney, a}; }),
      newtype<std::uint64_t>("GainProjectiles", +[](std::uint64_t a) { return T{T::Variant::GainProjectiles, a}; }),
  };
};

RON_UNIT_ENUM(zephyrion::spawnable::consumable::ConsumableBehavior, "ConsumableBehavior",
                    zephyrion::spawnable::consumable::consumable_behavior_names);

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
