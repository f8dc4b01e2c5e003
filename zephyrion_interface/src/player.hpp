// The joined players and the player ship entities.
//
// `PlayersResource` lists the joined players by slot (0 is player one); a slot
// may be empty. Character selection fills it, the game's start spawns one
// ship per occupied slot, and it is emptied between games.
//
// A ship carries the components below (all put there by the player spawner,
// grouped as `PlayerBundle`): movement values, which player it is, how it
// pulls pickups, what it deals, the factor on what it takes, its money, and
// the `PlayerComponent` marker. `InputRestrictionsAtSpawn` holds the reasons
// the tutorial gives for withholding an ability slot.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "zephyrion_interface/src/abilities.hpp"
#include "zephyrion_interface/src/character.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion_interface::player {

// How a joined player steers: the keyboard map, or the gamepad map bound to
// one pad (its id as the input layer gives it).
struct PlayerInput {
  enum class Kind : std::uint8_t { Keyboard, Gamepad };
  Kind kind = Kind::Keyboard;
  std::uint64_t gamepad_id = 0;  // Gamepad only; 0 for Keyboard

  static constexpr PlayerInput keyboard() noexcept { return {}; }
  static constexpr PlayerInput gamepad(std::uint64_t id) noexcept { return {Kind::Gamepad, id}; }
  constexpr bool is_keyboard() const noexcept { return kind == Kind::Keyboard; }
  constexpr bool is_gamepad() const noexcept { return kind == Kind::Gamepad; }
  friend constexpr bool operator==(const PlayerInput&, const PlayerInput&) = default;
};

// One joined player.
struct PlayerData {
  PlayerInput input;
  character::CharacterType character = character::CharacterType::Captain;
  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

struct PlayersResource {
  std::vector<std::optional<PlayerData>> player_data;

  // The input of every occupied slot, in slot order.
  std::vector<PlayerInput> get_used_inputs() const {
    std::vector<PlayerInput> inputs;
    for (const auto& slot : player_data) {
      if (slot) inputs.push_back(slot->input);
    }
    return inputs;
  }
};

// Which player a ship (or an ability event) belongs to: `One` for slot 0,
// `Two` for any other slot.
enum class PlayerIDComponent : std::uint8_t { One, Two };

struct PlayerMovementComponent {
  glm::vec2 acceleration{0.0f};  // added per frame while steering
  glm::vec2 deceleration{0.0f};  // removed per frame while not steering
  glm::vec2 speed{0.0f};         // cap reached by steering
  bool movement_enabled = true;  // off while a charge runs
};

struct PlayerAttractionComponent {
  float distance = 0.0f;
  float acceleration = 0.0f;
};

struct PlayerOutgoingDamageComponent {
  std::uint64_t collision_damage = 0;
  std::uint64_t weapon_damage = 0;
  std::uint64_t projectile_count = 0;
  float projectile_speed = 0.0f;
  float projectile_despawn_time = 0.0f;
  float projectile_size = 1.0f;
  float base_cooldown_multiplier = 1.0f;
  float cooldown_multiplier = 1.0f;
  weapon::SpawnPosition projectile_spawn_position;
};

// The factor on contact damage the ship takes from mobs and mob segments
// (0 while a charge runs).
struct PlayerIncomingDamageComponent {
  float multiplier = 1.0f;

  // `damage` times the factor, whole part; a negative or NaN product gives 0,
  // one beyond the 64-bit range the largest count.
  std::uint64_t scale_damage(std::uint64_t damage) const noexcept {
    const double product = static_cast<double>(damage) * static_cast<double>(multiplier);
    if (!(product > 0.0)) return 0;
    if (product >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(product);
  }
};

struct PlayerInventoryComponent {
  std::uint64_t money = 0;
};

// Marks every player ship.
struct PlayerComponent {};

// The player components of one ship, in the order they are inserted.
struct PlayerBundle {
  PlayerMovementComponent movement;
  PlayerIDComponent id = PlayerIDComponent::One;
  PlayerAttractionComponent attraction;
  PlayerOutgoingDamageComponent outgoing_damage;
  PlayerIncomingDamageComponent incoming_damage;
  PlayerInventoryComponent inventory;
  PlayerComponent marker;

  // The bundle of a fresh ship of `character` in the slot that gives `id`.
  static PlayerBundle from_character(const character::Character& character, PlayerIDComponent id);
};

// One ability fired: the player's slot whose cooldown had run out.
struct ActivateAbilityEvent {
  PlayerIDComponent player_id = PlayerIDComponent::One;
  abilities::AbilitySlotIDComponent ability_slot_id = abilities::AbilitySlotIDComponent::One;
  friend bool operator==(const ActivateAbilityEvent&, const ActivateAbilityEvent&) = default;
};

// Why the tutorial withholds an ability slot; empty: allowed.
struct InputRestrictionsAtSpawn {
  std::optional<std::string> forbid_slot_one_ability_reason;
  std::optional<std::string> forbid_slot_two_ability_reason;
};

}  // namespace zephyrion_interface::player
