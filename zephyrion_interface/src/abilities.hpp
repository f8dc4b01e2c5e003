// The player's abilities: the two slots, the ability records of the built-in
// abilities text, their descriptions, and the components of an ability entity.
//
// Every ability a player has is a child entity of the ship carrying its slot
// (`AbilitySlotIDComponent`), its cooldown (`AbilityCooldownComponent`) and
// either a `StandardWeaponAbilityComponent` (fires one shot built from the
// ship's own weapon values) or a `ChargeAbilityComponent` (a dash). The slot
// an ability answers to is the `slot` of its record, whatever key named it.
// `ActivateAbilityEvent` (player.hpp, next to the player ids) says that a
// player's slot fired.
//
// All records are bound to the object-notation reader; every field is
// required. Times must be finite and not negative (checked when read).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/ron/binding.hpp"
#include "engine/ron/units.hpp"
#include "engine/time/timer.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion_interface::abilities {

enum class AbilitySlotIDComponent : std::uint8_t { One, Two };
inline constexpr std::array<std::string_view, 2> ability_slot_id_names{"One", "Two"};

enum class SlotOneAbilityType : std::uint8_t { StandardBlast, StandardBullet };
inline constexpr std::array<std::string_view, 2> slot_one_ability_type_names{"StandardBlast", "StandardBullet"};

enum class SlotTwoAbilityType : std::uint8_t { Charge, MegaBlast };
inline constexpr std::array<std::string_view, 2> slot_two_ability_type_names{"Charge", "MegaBlast"};

// How a standard-weapon ability builds its shot from the ship's weapon values.
struct StandardWeaponAbilityComponent {
  weapon::SpreadPattern spread_pattern;
  float damage_multiplier = 1.0f;
  spawnable::ProjectileType ammunition;
  float speed_multiplier = 1.0f;
  float direction = 0.0f;  // radians
  float despawn_time_multiplier = 1.0f;
  float size_multiplier = 1.0f;
  float count_multiplier = 1.0f;
  audio::SoundEffectType sound;
  friend bool operator==(const StandardWeaponAbilityComponent&, const StandardWeaponAbilityComponent&) = default;
};

struct StandardWeaponAbilityData {
  AbilitySlotIDComponent slot = AbilitySlotIDComponent::One;
  float base_cooldown_time = 0.0f;  // seconds, before the player's cooldown multiplier
  StandardWeaponAbilityComponent ability;
  friend bool operator==(const StandardWeaponAbilityData&, const StandardWeaponAbilityData&) = default;
};

struct ChargeAbilityComponentData {
  float action_time = 0.0f;                 // seconds a charge lasts
  float incoming_damage_multiplier = 0.0f;  // taken off the player's incoming-damage factor meanwhile
  float impulse = 0.0f;                     // strength of the starting impulse
  friend bool operator==(const ChargeAbilityComponentData&, const ChargeAbilityComponentData&) = default;
};

struct ChargeAbilityData {
  AbilitySlotIDComponent slot = AbilitySlotIDComponent::Two;
  float base_cooldown_time = 0.0f;
  ChargeAbilityComponentData ability;
  friend bool operator==(const ChargeAbilityData&, const ChargeAbilityData&) = default;
};

// The abilities text.
struct AbilitiesResource {
  ChargeAbilityData charge_ability;
  StandardWeaponAbilityData mega_blast_ability;
  StandardWeaponAbilityData standard_blast_ability;
  StandardWeaponAbilityData standard_bullet_ability;
  friend bool operator==(const AbilitiesResource&, const AbilitiesResource&) = default;
};

// The ability-descriptions text: player-facing text per ability key.
struct AbilityDescriptionsResource {
  std::map<SlotOneAbilityType, std::string> slot_one;
  std::map<SlotTwoAbilityType, std::string> slot_two;
  friend bool operator==(const AbilityDescriptionsResource&, const AbilityDescriptionsResource&) = default;
};

// On every ability entity: it may fire only when `cooldown_timer` has finished.
struct AbilityCooldownComponent {
  engine::time::Timer cooldown_timer;  // once-mode
  float base_cooldown_time = 0.0f;
};

// On a charge ability entity; the action timer is finished while no charge runs.
struct ChargeAbilityComponent {
  engine::time::Timer action_timer;  // once-mode, `action_time` long
  float incoming_damage_multiplier = 0.0f;
  float impulse = 0.0f;
};

// An empty text when every time of the record is finite and not negative.
std::string ability_times_problem(float base_cooldown_time, const char* what);

}  // namespace zephyrion_interface::abilities

// ---------------------------------------------------------------- text forms

RON_UNIT_ENUM(zephyrion_interface::abilities::AbilitySlotIDComponent, "AbilitySlotIDComponent",
              zephyrion_interface::abilities::ability_slot_id_names);
RON_UNIT_ENUM(zephyrion_interface::abilities::SlotOneAbilityType, "SlotOneAbilityType",
              zephyrion_interface::abilities::slot_one_ability_type_names);
RON_UNIT_ENUM(zephyrion_interface::abilities::SlotTwoAbilityType, "SlotTwoAbilityType",
              zephyrion_interface::abilities::slot_two_ability_type_names);

template <>
struct engine::ron::Record<zephyrion_interface::abilities::StandardWeaponAbilityComponent> {
  using T = zephyrion_interface::abilities::StandardWeaponAbilityComponent;
  static constexpr std::string_view name = "StandardWeaponAbilityComponent";
  static constexpr auto fields = std::tuple{
      field("spread_pattern", &T::spread_pattern),
      field("damage_multiplier", &T::damage_multiplier),
      field("ammunition", &T::ammunition),
      field("speed_multiplier", &T::speed_multiplier),
      field("direction", &T::direction),
      field("despawn_time_multiplier", &T::despawn_time_multiplier),
      field("size_multiplier", &T::size_multiplier),
      field("count_multiplier", &T::count_multiplier),
      field("sound", &T::sound),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::abilities::StandardWeaponAbilityData> {
  using T = zephyrion_interface::abilities::StandardWeaponAbilityData;
  static constexpr std::string_view name = "StandardWeaponAbilityData";
  static constexpr auto fields = std::tuple{
      field("slot", &T::slot),
      field("base_cooldown_time", &T::base_cooldown_time),
      field("ability", &T::ability),
  };
  static std::optional<std::string> validate(const T& data) {
    std::string problem = zephyrion_interface::abilities::ability_times_problem(data.base_cooldown_time,
                                                                                "base_cooldown_time");
    if (problem.empty()) return std::nullopt;
    return problem;
  }
};

template <>
struct engine::ron::Record<zephyrion_interface::abilities::ChargeAbilityComponentData> {
  using T = zephyrion_interface::abilities::ChargeAbilityComponentData;
  static constexpr std::string_view name = "ChargeAbilityComponentData";
  static constexpr auto fields = std::tuple{
      field("action_time", &T::action_time),
      field("incoming_damage_multiplier", &T::incoming_damage_multiplier),
      field("impulse", &T::impulse),
  };
  static std::optional<std::string> validate(const T& data) {
    std::string problem = zephyrion_interface::abilities::ability_times_problem(data.action_time, "action_time");
    if (problem.empty()) return std::nullopt;
    return problem;
  }
};

template <>
struct engine::ron::Record<zephyrion_interface::abilities::ChargeAbilityData> {
  using T = zephyrion_interface::abilities::ChargeAbilityData;
  static constexpr std::string_view name = "ChargeAbilityData";
  static constexpr auto fields = std::tuple{
      field("slot", &T::slot),
      field("base_cooldown_time", &T::base_cooldown_time),
      field("ability", &T::ability),
  };
  static std::optional<std::string> validate(const T& data) {
    std::string problem = zephyrion_interface::abilities::ability_times_problem(data.base_cooldown_time,
                                                                                "base_cooldown_time");
    if (problem.empty()) return std::nullopt;
    return problem;
  }
};

template <>
struct engine::ron::Record<zephyrion_interface::abilities::AbilitiesResource> {
  using T = zephyrion_interface::abilities::AbilitiesResource;
  static constexpr std::string_view name = "AbilitiesResource";
  static constexpr auto fields = std::tuple{
      field("charge_ability", &T::charge_ability),
      field("mega_blast_ability", &T::mega_blast_ability),
      field("standard_blast_ability", &T::standard_blast_ability),
      field("standard_bullet_ability", &T::standard_bullet_ability),
  };
};

template <>
struct engine::ron::Record<zephyrion_interface::abilities::AbilityDescriptionsResource> {
  using T = zephyrion_interface::abilities::AbilityDescriptionsResource;
  static constexpr std::string_view name = "AbilityDescriptionsResource";
  static constexpr auto fields = std::tuple{
      field("slot_one", &T::slot_one),
      field("slot_two", &T::slot_two),
  };
};
