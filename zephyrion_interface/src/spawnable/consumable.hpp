// Consumables: the small pickups (money, a health wrench, armor, one more
// projectile per shot) that destroyed mobs and formations leave in the arena.
//
// - `ConsumableEffect`: what collecting one gives the player, each with an
//   amount: `GainHealth(20)` (healed up to the health cap), `GainArmor(1)`,
//   `GainMoney(3)`, `GainProjectiles(1)` (projectiles per shot).
// - `ConsumableBehavior`: how it reacts; `ApplyEffectsOnImpact` applies the
//   effects to the player who touches it, then it disappears.
// - `ConsumableComponent`: on every consumable entity; the collision sorting
//   recognises a consumable by it, the pickup behaviour reads it.
// - `SpawnConsumableEvent`: asks the consumable spawner for one consumable of
//   `consumable_type` at the world position `position`.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <tuple>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ron/binding.hpp"
#include "engine/ron/units.hpp"
#include "zephyrion_interface/src/spawnable/kinds.hpp"

namespace zephyrion_interface::spawnable {

struct ConsumableEffect {
  enum class Variant : std::uint8_t { GainHealth, GainArmor, GainMoney, GainProjectiles };
  Variant variant = Variant::GainHealth;
  std::uint64_t amount = 0;

  static constexpr ConsumableEffect gain_health(std::uint64_t a) noexcept { return {Variant::GainHealth, a}; }
  static constexpr ConsumableEffect gain_armor(std::uint64_t a) noexcept { return {Variant::GainArmor, a}; }
  static constexpr ConsumableEffect gain_money(std::uint64_t a) noexcept { return {Variant::GainMoney, a}; }
  static constexpr ConsumableEffect gain_projectiles(std::uint64_t a) noexcept {
    return {Variant::GainProjectiles, a};
  }
  friend constexpr bool operator==(const ConsumableEffect&, const ConsumableEffect&) = default;
};
inline constexpr std::array<std::string_view, 4> consumable_effect_names{"GainHealth", "GainArmor", "GainMoney",
                                                                         "GainProjectiles"};

enum class ConsumableBehavior : std::uint8_t { ApplyEffectsOnImpact };
inline constexpr std::array<std::string_view, 1> consumable_behavior_names{"ApplyEffectsOnImpact"};

struct ConsumableComponent {
  ConsumableType consumable_type = ConsumableType::Money1;
  std::vector<ConsumableEffect> consumable_effects;      // applied in this order
  std::vector<ConsumableBehavior> consumable_behaviors;  // each entry applies them once per touch
};

struct SpawnConsumableEvent {
  ConsumableType consumable_type = ConsumableType::Money1;
  glm::vec2 position{0.0f};
};

}  // namespace zephyrion_interface::spawnable

template <>
struct engine::ron::Enum<zephyrion_interface::spawnable::ConsumableEffect> {
  using T = zephyrion_interface::spawnable::ConsumableEffect;
  static constexpr std::string_view name = "ConsumableEffect";
  static constexpr auto variants = std::tuple{
      newtype<std::uint64_t>("GainHealth", &T::gain_health),
      newtype<std::uint64_t>("GainArmor", &T::gain_armor),
      newtype<std::uint64_t>("GainMoney", &T::gain_money),
      newtype<std::uint64_t>("GainProjectiles", &T::gain_projectiles),
  };
};

RON_UNIT_ENUM(zephyrion_interface::spawnable::ConsumableBehavior, "ConsumableBehavior",
              zephyrion_interface::spawnable::consumable_behavior_names);
