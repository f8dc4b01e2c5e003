// The ship characters a player can fly, as the built-in characters text
// defines them.
//
// `CharacterType` is a character's key: `Captain` or `Juggernaut`. It selects
// the character's record and its ship and outline images
// (`assets::player::PlayerAssets`). `character_type_names` holds the exact
// variant names, in declared order, as the data texts write them.
//
// `Character` holds the movement values, collider, health and shields, pickup
// attraction, starting money, the ship's own weapon values, the two ability
// keys (absent: no ability in that slot) and the cooldown factor. Every field
// but the two ability keys is required; unknown keys are skipped. When read,
// a character whose shield period, collider size, density, projectile
// time or cooldown factor is negative or not a finite number is rejected (a
// spawned ship could not use it).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "engine/ron/binding.hpp"
#include "engine/ron/units.hpp"
#include "zephyrion_interface/src/abilities.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion_interface::character {

enum class CharacterType : std::uint8_t { Captain, Juggernaut };
inline constexpr std::array<std::string_view, 2> character_type_names{"Captain", "Juggernaut"};

struct Character {
  std::string name;
  glm::vec2 acceleration{0.0f};         // added per frame while steering, per axis
  glm::vec2 deceleration{0.0f};         // removed per frame while not steering, per axis
  glm::vec2 speed{0.0f};                // steering cap, world units per second
  glm::vec2 collider_dimensions{0.0f};  // before the sprite scale
  float collider_density = 1.0f;
  CharacterType character_type = CharacterType::Captain;
  std::uint64_t health = 0;
  std::uint64_t shields = 0;
  float shields_recharge_rate = 0.0f;  // seconds per regenerated shield point (a period)
  float attraction_distance = 0.0f;
  float attraction_acceleration = 0.0f;
  std::uint64_t money = 0;
  std::uint64_t collision_damage = 0;
  std::uint64_t weapon_damage = 0;
  float projectile_speed = 0.0f;
  weapon::SpawnPosition projectile_spawn_position;
  float projectile_despawn_time = 0.0f;
  float projectile_size = 1.0f;
  std::uint64_t projectile_count = 0;
  std::optional<abilities::SlotOneAbilityType> slot_1_ability;
  std::optional<abilities::SlotTwoAbilityType> slot_2_ability;
  float cooldown_multiplier = 1.0f;
  friend bool operator==(const Character&, const Character&) = default;
};

// The characters text.
struct CharactersResource {
  std::map<CharacterType, Character> characters;

  // The character of `type`; null when the text has none.
  const Character* find(CharacterType type) const {
    auto found = characters.find(type);
    return found == characters.end() ? nullptr : &found->second;
  }
};

// The ship's health: the character's health and shields, a shield point per
// `shields_recharge_rate` seconds.
inline health::HealthComponent health_from_character(const Character& character) {
  return health::HealthComponent(character.health, character.shields, character.shields_recharge_rate);
}

// An empty text when the record's times, sizes and factors are usable.
std::string character_problem(const Character& character);

}  // namespace zephyrion_interface::character

// ---------------------------------------------------------------- text forms

RON_UNIT_ENUM(zephyrion_interface::character::CharacterType, "CharacterType",
              zephyrion_interface::character::character_type_names);

template <>
struct engine::ron::Record<zephyrion_interface::character::Character> {
  using T = zephyrion_interface::character::Character;
  static constexpr std::string_view name = "Character";
  static constexpr auto fields = std::tuple{
      field("name", &T::name),
      field("acceleration", &T::acceleration),
      field("deceleration", &T::deceleration),
      field("speed", &T::speed),
      field("collider_dimensions", &T::collider_dimensions),
      field("collider_density", &T::collider_density),
      field("character_type", &T::character_type),
      field("health", &T::health),
      field("shields", &T::shields),
      field("shields_recharge_rate", &T::shields_recharge_rate),
      field("attraction_distance", &T::attraction_distance),
      field("attraction_acceleration", &T::attraction_acceleration),
      field("money", &T::money),
      field("collision_damage", &T::collision_damage),
      field("weapon_damage", &T::weapon_damage),
      field("projectile_speed", &T::projectile_speed),
      field("projectile_spawn_position", &T::projectile_spawn_position),
      field("projectile_despawn_time", &T::projectile_despawn_time),
      field("projectile_size", &T::projectile_size),
      field("projectile_count", &T::projectile_count),
      field("slot_1_ability", &T::slot_1_ability),
      field("slot_2_ability", &T::slot_2_ability),
      field("cooldown_multiplier", &T::cooldown_multiplier),
  };
  static std::optional<std::string> validate(const T& character) {
    std::string problem = zephyrion_interface::character::character_problem(character);
    if (problem.empty()) return std::nullopt;
    return problem;
  }
};

template <>
struct engine::ron::Record<zephyrion_interface::character::CharactersResource> {
  using T = zephyrion_interface::character::CharactersResource;
  static constexpr std::string_view name = "CharactersResource";
  static constexpr auto fields = std::tuple{field("characters", &T::characters)};
};
