// The item data: `ItemData`, one record per `ItemType`, and `ItemResource`.
//
// The built-in text `items.ron` is one map from `ItemType` to `ItemData`
// (`parse_items`). Every field is required, each at most once; keys that are
// no field are skipped; a map naming a kind twice keeps the later entry. A
// failure reads "Failed to parse ItemsResource from 'items.ron': <line>:<column>:
// <what>".
//
// `ItemBehavior` is what collecting an item does: `OnCollectIncreaseMaxHealth(n)`
// raises the player's health cap by n, `OnCollectFullHeal` sets health to the
// cap. The spawner turns each entry into the component of the same name on
// the item entity (a repeated behaviour keeps its last amount).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ron/binding.hpp"
#include "engine/ron/expected.hpp"
#include "engine/ron/units.hpp"
#include "zephyrion_interface/src/animation.hpp"
#include "zephyrion_interface/src/spawnable/kinds.hpp"
#include "zephyrion_interface/src/spawnable/movement.hpp"

namespace zephyrion::spawnable::item {

// Raises the collecting player's `max_health` by `amount` (health unchanged).
struct OnCollectIncreaseMaxHealth {
  std::uint64_t amount = 0;
  friend constexpr bool operator==(const OnCollectIncreaseMaxHealth&, const OnCollectIncreaseMaxHealth&) = default;
};

// Sets the collecting player's `health` to its `max_health`.
struct OnCollectFullHeal {
  friend constexpr bool operator==(OnCollectFullHeal, OnCollectFullHeal) noexcept { return true; }
};

using ItemBehavior = std::variant<OnCollectIncreaseMaxHealth, OnCollectFullHeal>;

struct ItemData {
  zephyrion_interface::spawnable::ItemType item_type = zephyrion_interface::spawnable::ItemType::EnhancedPlating;
  glm::vec2 collider_dimensions{0.0f};  // full width and height before scaling
  std::vector<zephyrion_interface::spawnable::SpawnableBehavior> spawnable_behaviors;
  zephyrion_interface::animation::AnimationData animation;
  zephyrion_interface::spawnable::InitialMotion initial_motion;
  std::vector<ItemBehavior> item_behaviors;
  glm::vec2 speed{0.0f};
  glm::vec2 acceleration{0.0f};
  glm::vec2 deceleration{0.0f};
  float z_level = 0.0f;
};

struct ItemResource {
  std::unordered_map<zephyrion_interface::spawnable::ItemType, ItemData> items;
};

engine::ron::Expected<ItemResource, std::string> parse_items(std::string_view text);
// The built-in `items.ron`.
std::string_view built_in_items_text() noexcept;

}  // namespace zephyrion::spawnable::item

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Enum<zephyrion::spawnable::item::ItemBehavior> {
  using T = zephyrion::spawnable::item::ItemBehavior;
  static constexpr std::string_view name = "ItemBehavior";
  static constexpr auto variants = std::tuple{
      members("OnCollectIncreaseMaxHealth", &zephyrion::spawnable::item::OnCollectIncreaseMaxHealth::amount),
      unit("OnCollectFullHeal", T{zephyrion::spawnable::item::OnCollectFullHeal{}}),
  };
};

template <>
struct engine::ron::Record<zephyrion::spawnable::item::ItemData> {
  using T = zephyrion::spawnable::item::ItemData;
  static constexpr std::string_view name = "ItemData";
  static constexpr auto fields = std::tuple{
      field("item_type", &T::item_type),
      field("collider_dimensions", &T::collider_dimensions),
      field("spawnable_behaviors", &T::spawnable_behaviors),
      field("animation", &T::animation),
      field("initial_motion", &T::initial_motion),
      field("item_behaviors", &T::item_behaviors),
      field("speed", &T::speed),
      field("acceleration", &T::acceleration),
      field("deceleration", &T::deceleration),
      field("z_level", &T::z_level),
  };
};

// `items.ron` is a bare map from `ItemType` to `ItemData`.
template <>
struct engine::ron::Custom<zephyrion::spawnable::item::ItemResource> {
  static void read(Parser& p, zephyrion::spawnable::item::ItemResource& out) { engine::ron::read(p, out.items); }
};
