// What a mob segment does every frame.
//
// `MobSegmentBehavior`: one step of a segment's behaviour list. The unit
// variants act on contacts, health and weapons; `RandomRotation`,
// `FerritharaxProtectHead` and `FerritharaxAttack` drive the segment's joint
// motor with their records (angles in radians of the joint between parent and
// segment); `SpawnMob("name")` fires the segment's spawner group of that name.
// Every field of the payload records is required in the data texts.
#pragma once

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::mob::mob_segment {

// Payload of `RandomRotation`: the bounds of the motor's target angle and the motor's own
// settings. Records read from text have finite bounds with `low_angle` not above `high_angle`,
// because `validate` below refuses others; a value built in code does not pass through that check.
struct RandomRotationData {
  float low_angle = 0.0f;
  float high_angle = 0.0f;
  float damping = 0.0f;
  float stiffness = 0.0f;
  friend bool operator==(const RandomRotationData&, const RandomRotationData&) = default;
};

// Payload of `FerritharaxProtectHead`: one fixed target, so the motor is given the same angle in
// each frame the behaviour runs.
struct FerritharaxSegmentProtectHeadData {
  float angle = 0.0f;
  float damping = 0.0f;
  float stiffness = 0.0f;
  friend bool operator==(const FerritharaxSegmentProtectHeadData&, const FerritharaxSegmentProtectHeadData&) = default;
};

// Has the same fields as the protect-head record but is a type of its own, with its own record
// name in the text forms below. `mob_segment_execute_behavior_system` handles both in one branch
// through the shared member names, so a field renamed in only one of them stops that branch from
// compiling.
struct FerritharaxSegmentAttackData {
  float angle = 0.0f;
  float damping = 0.0f;
  float stiffness = 0.0f;
  friend bool operator==(const FerritharaxSegmentAttackData&, const FerritharaxSegmentAttackData&) = default;
};

namespace segment_behavior {
// Holds no data, so two values are always equal. The operator is still needed: a `std::variant`
// can be compared with == only when each of its alternatives can.
struct DealDamageToPlayerOnImpact {
  friend constexpr bool operator==(DealDamageToPlayerOnImpact, DealDamageToPlayerOnImpact) noexcept { return true; }
};
struct ReceiveDamageOnImpact {
  friend constexpr bool operator==(ReceiveDamageOnImpact, ReceiveDamageOnImpact) noexcept { return true; }
};
struct DieAtZeroHealth {
  friend constexpr bool operator==(DieAtZeroHealth, DieAtZeroHealth) noexcept { return true; }
};
struct RandomRotation {
  RandomRotationData data;
  friend bool operator==(const RandomRotation&, const RandomRotation&) = default;
};
struct FerritharaxProtectHead {
  FerritharaxSegmentProtectHeadData data;
  friend bool operator==(const FerritharaxProtectHead&, const FerritharaxProtectHead&) = default;
};
struct FerritharaxAttack {
  FerritharaxSegmentAttackData data;
  friend bool operator==(const FerritharaxAttack&, const FerritharaxAttack&) = default;
};
// The name is handed to `run_spawner_group` together with the segment's own `mob_spawners`, so it
// picks a group of this segment, not one of the mob it hangs from.
struct SpawnMob {
  std::string spawner_group;
  friend bool operator==(const SpawnMob&, const SpawnMob&) = default;
};
struct DisableWeapons {
  friend constexpr bool operator==(DisableWeapons, DisableWeapons) noexcept { return true; }
};
}  // namespace segment_behavior

using MobSegmentBehavior =
    std::variant<segment_behavior::DealDamageToPlayerOnImpact, segment_behavior::ReceiveDamageOnImpact,
                 segment_behavior::DieAtZeroHealth, segment_behavior::RandomRotation,
                 segment_behavior::FerritharaxProtectHead, segment_behavior::FerritharaxAttack,
                 segment_behavior::SpawnMob, segment_behavior::DisableWeapons>;
// Kept in the order of the alternatives of `MobSegmentBehavior`, so that `index()` of a value
// finds its name: a `SpawnMob` has index 6, and entry 6 is "SpawnMob". A new alternative needs its
// name at the same position and a larger array size; if the size grows without a name, the last
// entry is an empty string.
inline constexpr std::array<std::string_view, 8> mob_segment_behavior_names{
    "DealDamageToPlayerOnImpact", "ReceiveDamageOnImpact", "DieAtZeroHealth", "RandomRotation",
    "FerritharaxProtectHead",     "FerritharaxAttack",     "SpawnMob",        "DisableWeapons"};

}  // namespace zephyrion::spawnable::mob::mob_segment

// ---------------------------------------------------------------- text forms

template <>
struct engine::ron::Record<zephyrion::spawnable::mob::mob_segment::RandomRotationData> {
  using T = zephyrion::spawnable::mob::mob_segment::RandomRotationData;
  static constexpr std::string_view name = "RandomRotationData";
  static constexpr auto fields = std::tuple{
      field("low_angle", &T::low_angle),
      field("high_angle", &T::high_angle),
      field("damping", &T::damping),
      field("stiffness", &T::stiffness),
  };
  // The target angle is drawn from [low_angle, high_angle] every frame.
  static std::optional<std::string> validate(const T& data) {
    // This test comes before the order test because a comparison with NaN is false: a NaN bound
    // would pass `low_angle > high_angle` unnoticed.
    if (!std::isfinite(data.low_angle) || !std::isfinite(data.high_angle)) {
      return std::string("low_angle and high_angle must be finite numbers");
    }
    // Equal bounds are accepted and give a fixed angle. Bounds of -0.5 and 0.5 pass, while 0.5 and
    // -0.5 are refused with this message.
    if (data.low_angle > data.high_angle) return std::string("low_angle is above high_angle");
    return std::nullopt;
  }
};

template <>
struct engine::ron::Record<zephyrion::spawnable::mob::mob_segment::FerritharaxSegmentProtectHeadData> {
  using T = zephyrion::spawnable::mob::mob_segment::FerritharaxSegmentProtectHeadData;
  static constexpr std::string_view name = "FerritharaxSegmentProtectHeadData";
  static constexpr auto fields = std::tuple{
      field("angle", &T::angle),
      field("damping", &T::damping),
      field("stiffness", &T::stiffness),
  };
};

template <>
struct engine::ron::Record<zephyrion::spawnable::mob::mob_segment::FerritharaxSegmentAttackData> {
  using T = zephyrion::spawnable::mob::mob_segment::FerritharaxSegmentAttackData;
  static constexpr std::string_view name = "FerritharaxSegmentAttackData";
  static constexpr auto fields = std::tuple{
      field("angle", &T::angle),
      field("damping", &T::damping),
      field("stiffness", &T::stiffness),
  };
};

// Ties each variant name of the data texts to an alternative of the `std::variant`. A new
// behaviour has to be added here as well as to the variant, the name array and the visitor in
// behaviors.cpp.
template <>
struct engine::ron::Enum<zephyrion::spawnable::mob::mob_segment::MobSegmentBehavior> {
  static constexpr std::string_view name = "MobSegmentBehavior";
  // `unit` entries supply a ready value, since those alternatives have nothing to read. `members`
  // entries name the member that takes the payload: a whole record for the three motor behaviours,
  // a plain string for `SpawnMob`.
  static constexpr auto variants = std::tuple{
      unit("DealDamageToPlayerOnImpact",
           zephyrion::spawnable::mob::mob_segment::segment_behavior::DealDamageToPlayerOnImpact{}),
      unit("ReceiveDamageOnImpact", zephyrion::spawnable::mob::mob_segment::segment_behavior::ReceiveDamageOnImpact{}),
      unit("DieAtZeroHealth", zephyrion::spawnable::mob::mob_segment::segment_behavior::DieAtZeroHealth{}),
      members("RandomRotation", &zephyrion::spawnable::mob::mob_segment::segment_behavior::RandomRotation::data),
      members("FerritharaxProtectHead",
              &zephyrion::spawnable::mob::mob_segment::segment_behavior::FerritharaxProtectHead::data),
      members("FerritharaxAttack", &zephyrion::spawnable::mob::mob_segment::segment_behavior::FerritharaxAttack::data),
      members("SpawnMob", &zephyrion::spawnable::mob::mob_segment::segment_behavior::SpawnMob::spawner_group),
      unit("DisableWeapons", zephyrion::spawnable::mob::mob_segment::segment_behavior::DisableWeapons{}),
  };
};
