// The two ability slots of a ship: the ability entities, their cooldowns, and
// what an activation does.
//
// Each ability is a child entity of the ship (`StandardWeaponAbilityBundle` or
// `ChargeAbilityBundle`). Holding a slot's action while its cooldown has
// finished restarts the cooldown (base time times the ship's cooldown
// multiplier) and sends `ActivateAbilityEvent`. A standard-weapon ability then
// fires one shot built from the ship's weapon values; a charge pushes the
// ship in the steered direction (up when not steering), switches steering off
// and takes the ability's share off the ship's incoming contact damage until
// `action_time` has passed. Money shortens later cooldowns: the multiplier
// falls from the character's value towards 1 as money grows.
//
// A charge started again while one is still running restarts it but does not
// take the damage share off a second time, so the ship's factor always comes
// back to where it was.
#pragma once

#include <cstdint>
#include <tuple>

#include <glm/vec2.hpp>

#include "engine/ecs/ecs.hpp"
#include "engine/input/action_state.hpp"
#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "zephyrion_interface/src/abilities.hpp"
#include "zephyrion_interface/src/input.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::player {

using PlayerActionState = engine::input::ActionState<zephyrion_interface::input::PlayerAction>;

struct StandardWeaponAbilityBundle {
  zephyrion_interface::abilities::AbilitySlotIDComponent slot;
  zephyrion_interface::abilities::AbilityCooldownComponent cooldown;
  zephyrion_interface::abilities::StandardWeaponAbilityComponent ability;

  static StandardWeaponAbilityBundle from_data(const zephyrion_interface::abilities::StandardWeaponAbilityData& data);
};

struct ChargeAbilityBundle {
  zephyrion_interface::abilities::AbilitySlotIDComponent slot;
  zephyrion_interface::abilities::AbilityCooldownComponent cooldown;
  zephyrion_interface::abilities::ChargeAbilityComponent ability;  // idle: its action timer has finished

  static ChargeAbilityBundle from_data(const zephyrion_interface::abilities::ChargeAbilityData& data);
};

// A float turned into a count: rounded half away from zero; negative or NaN
// gives 0, 2^64 or more the largest count.
std::uint64_t saturating_round_to_u64(float value) noexcept;

// The shot a standard-weapon ability fires for a ship with these values.
zephyrion_interface::weapon::WeaponProjectileData build_shot(
    const zephyrion_interface::player::PlayerOutgoingDamageComponent& ship,
    const zephyrion_interface::abilities::StandardWeaponAbilityComponent& ability);

// The cooldown multiplier in force for a character's multiplier and the money held.
float cooldown_multiplier_for_money(float base_cooldown_multiplier, std::uint64_t money) noexcept;

// The unit direction of a charge from the movement actions held; straight up
// when none or only opposite ones are held.
glm::vec2 charge_direction(const PlayerActionState& actions);

// The systems (all run in Game while Playing).
void player_ability_input_system(
    engine::ecs::Query<const PlayerActionState&, const zephyrion_interface::player::PlayerOutgoingDamageComponent&,
                       const zephyrion_interface::player::PlayerIDComponent&, const engine::ecs::Children&>
        players,
    engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::abilities::AbilityCooldownComponent>,
                       const zephyrion_interface::abilities::AbilitySlotIDComponent&>
        abilities,
    engine::ecs::EventWriter<zephyrion_interface::player::ActivateAbilityEvent> activations);

void player_ability_cooldown_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::abilities::AbilityCooldownComponent>> cooldowns);

void scale_ability_cooldowns_system(
    engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::player::PlayerOutgoingDamageComponent>,
                       const zephyrion_interface::player::PlayerInventoryComponent&,
                       engine::ecs::Changed<zephyrion_interface::player::PlayerInventoryComponent>>
        players);

void standard_weapon_ability_system(
    engine::ecs::EventReader<zephyrion_interface::player::ActivateAbilityEvent> activations,
    engine::ecs::Query<engine::ecs::Entity, const engine::transform::Transform&, const engine::physics::Velocity&,
                       const zephyrion_interface::player::PlayerOutgoingDamageComponent&,
                       const zephyrion_interface::player::PlayerIDComponent&, const engine::ecs::Children&>
        players,
    engine::ecs::Query<const zephyrion_interface::abilities::AbilitySlotIDComponent&,
                       const zephyrion_interface::abilities::StandardWeaponAbilityComponent&>
        abilities,
    engine::ecs::EventWriter<zephyrion_interface::weapon::FireWeaponEvent> fire);

void start_charge_ability_system(
    engine::ecs::EventReader<zephyrion_interface::player::ActivateAbilityEvent> activations,
    engine::ecs::Query<const PlayerActionState&, const zephyrion_interface::player::PlayerIDComponent&,
                       const engine::ecs::Children&, engine::ecs::Mut<engine::physics::ExternalImpulse>,
                       engine::ecs::Mut<zephyrion_interface::player::PlayerMovementComponent>,
                       engine::ecs::Mut<zephyrion_interface::player::PlayerIncomingDamageComponent>>
        players,
    engine::ecs::Query<const zephyrion_interface::abilities::AbilitySlotIDComponent&,
                       engine::ecs::Mut<zephyrion_interface::abilities::ChargeAbilityComponent>>
        charges);

void update_charge_ability_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<const engine::ecs::Children&, engine::ecs::Mut<engine::physics::Velocity>,
                       engine::ecs::Mut<zephyrion_interface::player::PlayerMovementComponent>,
                       engine::ecs::Mut<zephyrion_interface::player::PlayerIncomingDamageComponent>,
                       engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        players,
    engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::abilities::ChargeAbilityComponent>> charges);

}  // namespace zephyrion::player
