// Records shared by mobs and mob segments (`DefenseInteraction`,
// `ColliderData`, `RgbaColor`, a colour as the data texts write it), the
// mob lifecycle events and the boss marker.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>

#include "engine/ecs/entity.hpp"
#include "engine/ron/binding.hpp"
#include "engine/ron/units.hpp"
#include "zephyrion_interface/src/spawnable/kinds.hpp"

namespace zephyrion_interface::spawnable {

// ---------------------------------------------------------------- mob records

// What a mob or segment does to the defense objective at the bottom gate.
struct DefenseInteraction {
  enum class Variant : std::uint8_t { Heal, Damage };
  Variant variant = Variant::Heal;
  std::uint64_t amount = 0;

  static constexpr DefenseInteraction heal(std::uint64_t a) noexcept { return {Variant::Heal, a}; }
  static constexpr DefenseInteraction damage(std::uint64_t a) noexcept { return {Variant::Damage, a}; }
  friend constexpr bool operator==(const DefenseInteraction&, const DefenseInteraction&) = default;
};
inline constexpr std::array<std::string_view, 2> defense_interaction_names{"Heal", "Damage"};

// One box of a compound collider: half extents, centre offset and angle
// (radians), in the owner's local units.
struct ColliderData {
  glm::vec2 dimensions{0.0f};
  float rotation = 0.0f;
  glm::vec2 position{0.0f};
  friend bool operator==(const ColliderData&, const ColliderData&) = default;
};

// A colour as the data texts write it, `Rgba(red: 2.8, green: 1.2, blue: 0.0,
// alpha: 1.0)`; components may exceed 1.0 (bloom) and are kept as written.
struct RgbaColor {
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
  float alpha = 1.0f;
  friend bool operator==(const RgbaColor&, const RgbaColor&) = default;
};
// The field list of the `Rgba` variant.
struct RgbaColorFields : RgbaColor {};

// ---------------------------------------------------------------- mob events

// A request to spawn one mob.
struct SpawnMobEvent {
  MobType mob_type;
  glm::vec2 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool boss = false;
};

// A mob died at zero health; its removal has already been commanded.
struct MobDestroyedEvent {
  engine::ecs::Entity entity;
  MobType mob_type;
  bool is_boss = false;
};

// A mob segment died at zero health; its removal has already been commanded.
struct MobSegmentDestroyedEvent {
  engine::ecs::Entity entity;
  MobSegmentType mob_segment_type;
};

// Marks a mob spawned as a boss (its `SpawnMobEvent` had `boss` set); a boss
// phase ends when no mob carries it any more.
struct BossComponent {};

}  // namespace zephyrion_interface::spawnable

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::DefenseInteraction> {
  using T = zephyrion_interface::spawnable::DefenseInteraction;
  static constexpr std::string_view name = "DefenseInteraction";
  static constexpr auto variants = std::tuple{
      newtype<std::uint64_t>("Heal", +[](std::uint64_t a) { return T::heal(a); }),
      newtype<std::uint64_t>("Damage", +[](std::uint64_t a) { return T::damage(a); }),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::spawnable::ColliderData> {
  using T = zephyrion_interface::spawnable::ColliderData;
  static constexpr std::string_view name = "ColliderData";
  static constexpr auto fields = std::tuple{
      field("dimensions", &T::dimensions),
      field("rotation", &T::rotation),
      field("position", &T::position),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::spawnable::RgbaColorFields> {
  using T = zephyrion_interface::spawnable::RgbaColorFields;
  static constexpr std::string_view name = "Rgba";
  static constexpr auto fields = std::tuple{
      field("red", &T::red),
      field("green", &T::green),
      field("blue", &T::blue),
      field("alpha", &T::alpha),
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::RgbaColor> {
  static constexpr std::string_view name = "Color";
  static constexpr auto variants = std::tuple{record<zephyrion_interface::spawnable::RgbaColorFields>("Rgba")};
};
