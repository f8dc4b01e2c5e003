// A level's objective and the arena's bottom gate.
//
// `Objective` has one kind, `Defense`, holding a `DefenseData`: defense points
// that enemy mobs reaching the bottom gate wear down and allied haulers
// reaching it restore. Both operations saturate: healing stops at
// `max_defense`, damage stops at 0 (0 means the objective has failed).
// Text form: `Defense((defense: 100, max_defense: 100))`.
//
// `MobReachedBottomGateEvent` is sent by the bottom gate for each mob or mob
// segment with a defense interaction that enters it; exactly one of
// `mob_type` and `mob_segment_type` is set. `ArenaBarrierComponent` marks the
// arena's walls and pass barriers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "engine/ron/binding.hpp"
#include "zephyrion_interface/src/spawnable/kinds.hpp"
#include "zephyrion_interface/src/spawnable/mob.hpp"

namespace zephyrion_interface::objective {

struct DefenseData {
  std::uint64_t defense = 0;
  std::uint64_t max_defense = 0;

  // defense = min(defense + amount, max_defense), without wrapping.
  constexpr void gain_defense(std::uint64_t amount) noexcept {
    const std::uint64_t sum = amount > UINT64_MAX - defense ? UINT64_MAX : defense + amount;
    defense = sum < max_defense ? sum : max_defense;
  }
  // defense = defense - amount, or 0 when the amount is larger.
  constexpr void take_damage(std::uint64_t amount) noexcept { defense = amount > defense ? 0 : defense - amount; }

  friend constexpr bool operator==(const DefenseData&, const DefenseData&) = default;
};

struct Objective {
  std::variant<DefenseData> kind;

  // The player-facing name: "Defense".
  std::string get_name() const { return "Defense"; }
  // The defense data (the only kind there is).
  DefenseData& defense() noexcept { return std::get<DefenseData>(kind); }
  const DefenseData& defense() const noexcept { return std::get<DefenseData>(kind); }

  friend bool operator==(const Objective&, const Objective&) = default;
};

struct MobReachedBottomGateEvent {
  std::optional<spawnable::MobType> mob_type;
  std::optional<spawnable::MobSegmentType> mob_segment_type;
  spawnable::DefenseInteraction defense_interaction;
};

// Marks the arena's walls and its two spawnables-pass barriers.
struct ArenaBarrierComponent {};

}  // namespace zephyrion_interface::objective

template <>
struct engine::ron::Record<zephyrion_interface::objective::DefenseData> {
  using T = zephyrion_interface::objective::DefenseData;
  static constexpr std::string_view name = "DefenseData";
  static constexpr auto fields = std::tuple{field("defense", &T::defense), field("max_defense", &T::max_defense)};
};

template <>
struct engine::ron::Enum<zephyrion_interface::objective::Objective> {
  using T = zephyrion_interface::objective::Objective;
  using D = zephyrion_interface::objective::DefenseData;
  static constexpr std::string_view name = "Objective";
  static constexpr auto variants = std::tuple{newtype<D>("Defense", +[](D d) { return T{d}; })};
};
