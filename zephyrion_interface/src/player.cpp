/*
 * Copies a character's values into the components of a new ship, which then change without
 * touching the character.
 */
#include "zephyrion_interface/src/player.hpp"

namespace zephyrion_interface::player {

PlayerBundle PlayerBundle::from_character(const character::Character& character, PlayerIDComponent id) {
  PlayerBundle bundle;
  // Filled by position: the first three fields share one type, so swapping them would still
  // compile.
  bundle.movement = PlayerMovementComponent{character.acceleration, character.deceleration, character.speed, true};
  bundle.id = id;
  bundle.attraction = PlayerAttractionComponent{character.attraction_distance, character.attraction_acceleration};
  // Both cooldown multipliers start from the same character value.
  bundle.outgoing_damage = PlayerOutgoingDamageComponent{
      .collision_damage = character.collision_damage,
      .weapon_damage = character.weapon_damage,
      .projectile_count = character.projectile_count,
      .projectile_speed = character.projectile_speed,
      .projectile_despawn_time = character.projectile_despawn_time,
      .projectile_size = character.projectile_size,
      .base_cooldown_multiplier = character.cooldown_multiplier,
      .cooldown_multiplier = character.cooldown_multiplier,
      .projectile_spawn_position = character.projectile_spawn_position,
  };
  // A factor of 1 passes contact damage on unchanged: 7 stays 7.
  bundle.incoming_damage = PlayerIncomingDamageComponent{1.0f};
  bundle.inventory = PlayerInventoryComponent{character.money};
  return bundle;
}

}  // namespace zephyrion_interface::player
