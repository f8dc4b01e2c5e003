// What a mob does every frame, and the postures that choose what its segments do.
//
// `MobBehavior`: one step of a mob's behaviour list, run in list order:
// `SpawnMob("group")` fires the mob's spawner group of that name;
// `ExplodeOnImpact`, `DealDamageToPlayerOnImpact`, `ReceiveDamageOnImpact` and
// `DieAtZeroHealth` act on contacts and health.
//
// `MobSegmentControlBehavior`: a posture of a whole segmented mob
// (`FerritharaxProtectHead`, `FerritharaxAttack`). It keys the mob's segment
// behaviour map; it is a different type from the segment behaviours of the same
// names, which carry motor records.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::mob {

namespace mob_behavior {
struct SpawnMob {
  std::string spawner_group;
  friend bool operator==(const SpawnMob&, const SpawnMob&) = default;
};
struct ExplodeOnImpact {
  friend constexpr bool operator==(ExplodeOnImpact, ExplodeOnImpact) noexcept { return true; }
};
struct DealDamageToPlayerOnImpact {
  friend constexpr bool operator==(DealDamageToPlayerOnImpact, DealDamageToPlayerOnImpact) noexcept { return true; }
};
struct ReceiveDamageOnImpact {
  friend constexpr bool operator==(ReceiveDamageOnImpact, ReceiveDamageOnImpact) noexcept { return true; }
};
struct DieAtZeroHealth {
  friend constexpr bool operator==(DieAtZeroHealth, DieAtZeroHealth) noexcept { return true; }
};
}  // namespace mob_behavior

using MobBehavior = std::variant<mob_behavior::SpawnMob, mob_behavior::ExplodeOnImpact,
                                 mob_behavior::DealDamageToPlayerOnImpact, mob_behavior::ReceiveDamageOnImpact,
                                 mob_behavior::DieAtZeroHealth>;
inline constexpr std::array<std::string_view, 5> mob_behavior_names{
    "SpawnMob", "ExplodeOnImpact", "DealDamageToPlayerOnImpact", "ReceiveDamageOnImpact", "DieAtZeroHealth"};

enum class MobSegmentControlBehavior : std::uint8_t { FerritharaxProtectHead, FerritharaxAttack };
inline constexpr std::array<std::string_view, 2> mob_segment_control_behavior_names{"FerritharaxProtectHead",
                                                                                    "FerritharaxAttack"};

}  // namespace zephyrion::spawnable::mob

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Enum<zephyrion::spawnable::mob::MobBehavior> {
  static constexpr std::string_view name = "MobBehavior";
  static constexpr auto variants = std::tuple{
      members("SpawnMob", &zephyrion::spawnable::mob::mob_behavior::SpawnMob::spawner_group),
      unit("ExplodeOnImpact", zephyrion::spawnable::mob::mob_behavior::ExplodeOnImpact{}),
      unit("DealDamageToPlayerOnImpact", zephyrion::spawnable::mob::mob_behavior::DealDamageToPlayerOnImpact{}),
      unit("ReceiveDamageOnImpact", zephyrion::spawnable::mob::mob_behavior::ReceiveDamageOnImpact{}),
      unit("DieAtZeroHealth", zephyrion::spawnable::mob::mob_behavior::DieAtZeroHealth{}),
  };
};

RON_UNIT_ENUM(zephyrion::spawnable::mob::MobSegmentControlBehavior, "MobSegmentControlBehavior",
                    zephyrion::spawnable::mob::mob_segment_control_behavior_names);
