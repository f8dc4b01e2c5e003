// The loot lists rolled when a mob or mob segment is destroyed.
//
// `LootDropsResource::drops` maps each `DropListType` to its entries in data
// order: an `Item` entry always drops its item; a `Consumable` entry makes
// `rolls` independent trials that each drop the consumable with
// `probability`. The built-in text (read by `zephyrion::loot::load_loot_drops`)
// defines all four lists; every probability is checked to lie in [0, 1] when
// the text is read.
//
// `roll_loot_drops` rolls one list with a given random source and reports the
// drops, in list order, to two callbacks; `LootDropsResource::spawn_loot_drops`
// turns them into spawn requests for the pickups. A list missing from the
// resource throws std::out_of_range ("no entry found for key").
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ecs/event.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"
#include "zephyrion_interface/src/spawnable/item.hpp"

namespace zephyrion_interface::loot {

// The names of the loot lists that mobs and mob segments roll when destroyed.
enum class DropListType : std::uint8_t { Nothing, Standard, MoneyAsteroid, Boss };
inline constexpr std::array<std::string_view, 4> drop_list_type_names{"Nothing", "Standard", "MoneyAsteroid",
                                                                      "Boss"};


struct ConsumableLootDrop {
  std::uint32_t rolls = 0;
  double probability = 0.0;
  zephyrion_interface::spawnable::ConsumableType consumable = zephyrion_interface::spawnable::ConsumableType::Money1;
  friend bool operator==(const ConsumableLootDrop&, const ConsumableLootDrop&) = default;
};

// `Consumable((rolls: 1, probability: 0.03, consumable: Armor))` or `Item(EnhancedPlating)`.
using LootDrop = std::variant<ConsumableLootDrop, zephyrion_interface::spawnable::ItemType>;

struct LootDropsResource {
  std::unordered_map<DropListType, std::vector<LootDrop>> drops;

  // Rolls the list `list` with this thread's random source and requests what
  // drops at `position`, in list order: one `SpawnItemEvent` per item entry,
  // one `SpawnConsumableEvent` per successful roll. A list missing from
  // `drops` stops the game: logged, then std::out_of_range
  // ("no entry found for key").
  void spawn_loot_drops(DropListType list,
                        engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnConsumableEvent>& consumables,
                        engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnItemEvent>& items,
                        glm::vec2 position) const;
};

// One trial that succeeds with `probability` (checked to lie in [0, 1]): a
// uniform 64-bit draw below probability x 2^64 (truncated); 1.0 succeeds
// without drawing, 0.0 never succeeds.
template <class Rng>
bool roll(Rng& rng, double probability) {
  static_assert(Rng::min() == 0 && Rng::max() == std::numeric_limits<std::uint64_t>::max(),
                "the random source must produce the full 64-bit range");
  if (probability >= 1.0) return true;
  if (!(probability > 0.0)) return false;
  const auto threshold = static_cast<std::uint64_t>(probability * 18446744073709551616.0);  // < 2^64
  return static_cast<std::uint64_t>(rng()) < threshold;
}

// Rolls the list `list` in order: an item entry calls on_item(item); a
// consumable entry makes `rolls` trials and calls on_consumable(kind) once per
// success. A list missing from the resource throws std::out_of_range.
template <class Rng, class OnConsumable, class OnItem>
void roll_loot_drops(const LootDropsResource& resource, DropListType list, Rng& rng,
                     OnConsumable&& on_consumable, OnItem&& on_item) {
  const auto found = resource.drops.find(list);
  if (found == resource.drops.end()) throw std::out_of_range("no entry found for key");
  for (const LootDrop& drop : found->second) {
    if (const auto* item = std::get_if<zephyrion_interface::spawnable::ItemType>(&drop)) {
      on_item(*item);
      continue;
    }
    const auto& entry = std::get<ConsumableLootDrop>(drop);
    for (std::uint32_t i = 0; i < entry.rolls; ++i) {
      if (roll(rng, entry.probability)) on_consumable(entry.consumable);
    }
  }
}

}  // namespace zephyrion_interface::loot

RON_UNIT_ENUM(zephyrion_interface::loot::DropListType, "DropListType", zephyrion_interface::loot::drop_list_type_names);

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Record<zephyrion_interface::loot::ConsumableLootDrop> {
  using T = zephyrion_interface::loot::ConsumableLootDrop;
  static constexpr std::string_view name = "ConsumableLootDrop";
  static constexpr auto fields = std::tuple{
      field("rolls", &T::rolls),
      field("probability", &T::probability),
      field("consumable", &T::consumable),
  };
  static std::optional<std::string> validate(const T& drop) {
    if (!(drop.probability >= 0.0 && drop.probability <= 1.0)) {
      return std::string("probability must lie between 0.0 and 1.0");
    }
    return std::nullopt;
  }
};

template <>
struct engine::ron::Enum<zephyrion_interface::loot::LootDrop> {
  static constexpr std::string_view name = "LootDrop";
  static constexpr auto variants = std::tuple{
      newtype<zephyrion_interface::loot::ConsumableLootDrop>("Consumable"),
      newtype<zephyrion_interface::spawnable::ItemType>("Item"),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::loot::LootDropsResource> {
  using T = zephyrion_interface::loot::LootDropsResource;
  static constexpr std::string_view name = "LootDropsResource";
  static constexpr auto fields = std::tuple{field("drops", &T::drops)};
};
