/*
 * Runs the players' ability slots from key press to effect. player_ability_input_system checks the
 * action and the cooldown, restarts the cooldown and sends an ActivateAbilityEvent holding only
 * the player ID and slot. The weapon and charge systems both read that event, find the player by
 * ID and act on the children whose slot and ability component match. A charge changes the player's
 * movement and incoming damage until update_charge_ability_system sees its timer end and undoes
 * both. Inventory changes feed back through cooldown_multiplier, which the input system reads at
 * the next activation.
 */
#include "src/player/abilities.hpp"

#include <cmath>
#include <limits>
#include <optional>

namespace zephyrion::player {

using engine::ecs::Children;
using engine::ecs::Entity;
using engine::ecs::Mut;
using engine::time::Timer;
using engine::time::TimerMode;
using zephyrion_interface::abilities::AbilityCooldownComponent;
using zephyrion_interface::abilities::AbilitySlotIDComponent;
using zephyrion_interface::abilities::ChargeAbilityComponent;
using zephyrion_interface::abilities::StandardWeaponAbilityComponent;
using zephyrion_interface::input::PlayerAction;
using zephyrion_interface::player::ActivateAbilityEvent;
using zephyrion_interface::player::PlayerIDComponent;
using zephyrion_interface::player::PlayerOutgoingDamageComponent;

namespace {

// A once-mode timer of `seconds`; a time the reader let through that a timer
// cannot hold (negative, NaN, infinite) counts as 0.
Timer once_timer(double seconds) {
  // The isfinite test is needed for NaN, which would pass both comparisons. Times above 1e9
  // seconds also become 0 and are not clamped to 1e9.
  if (!std::isfinite(seconds) || seconds < 0.0 || seconds > 1e9) seconds = 0.0;
  return Timer::from_seconds(seconds, TimerMode::Once);
}

// base_cooldown_time keeps the value as read even when the timer falls back to 0; the input system
// multiplies it later and passes the product through once_timer again.
AbilityCooldownComponent new_cooldown(float base_cooldown_time) {
  return AbilityCooldownComponent{once_timer(base_cooldown_time), base_cooldown_time};
}

PlayerAction slot_action(AbilitySlotIDComponent slot) {
  return slot == AbilitySlotIDComponent::One ? PlayerAction::SlotOneAbility : PlayerAction::SlotTwoAbility;
}

}  // namespace

StandardWeaponAbilityBundle StandardWeaponAbilityBundle::from_data(
    const zephyrion_interface::abilities::StandardWeaponAbilityData& data) {
  return StandardWeaponAbilityBundle{data.slot, new_cooldown(data.base_cooldown_time), data.ability};
}

ChargeAbilityBundle ChargeAbilityBundle::from_data(const zephyrion_interface::abilities::ChargeAbilityData& data) {
  Timer action = once_timer(data.ability.action_time);
  engine::time::Stopwatch done;
  done.set_elapsed(action.duration());
  // A charge starts out as already finished. With a running timer, start_charge_ability_system
  // would take the ability for charging, and update_charge_ability_system would add back a damage
  // multiplier that was never subtracted.
  action.restore(done, /*finished=*/true, /*times_finished=*/0);
  return ChargeAbilityBundle{
      data.slot,
      new_cooldown(data.base_cooldown_time),
      ChargeAbilityComponent{action, data.ability.incoming_damage_multiplier, data.ability.impulse},
  };
}

// Rounds halves away from zero, so 12.5 gives 13, while 0.4 gives 0.
std::uint64_t saturating_round_to_u64(float value) noexcept {
  const double rounded = std::round(static_cast<double>(value));
  if (!(rounded > 0.0)) return 0;  // negative, zero or NaN
  // The bound is 2^64, which a double holds exactly, unlike the largest std::uint64_t. Converting
  // a value at or above it would be undefined behaviour.
  if (rounded >= 18446744073709551616.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(rounded);
}

// Combines the ship's base values with the ability's multipliers. Damage and count are rounded to
// whole numbers: damage 10 with multiplier 1.25 gives 12.5 and so 13.
zephyrion_interface::weapon::WeaponProjectileData build_shot(const PlayerOutgoingDamageComponent& ship,
                                                             const StandardWeaponAbilityComponent& ability) {
  zephyrion_interface::weapon::WeaponProjectileData shot;
  shot.ammunition = ability.ammunition;
  shot.damage = saturating_round_to_u64(static_cast<float>(ship.weapon_damage) * ability.damage_multiplier);
  shot.position = ship.projectile_spawn_position;
  shot.speed = ship.projectile_speed * ability.speed_multiplier;
  shot.direction = ability.direction;
  shot.despawn_time = ship.projectile_despawn_time * ability.despawn_time_multiplier;
  shot.count = saturating_round_to_u64(static_cast<float>(ship.projectile_count) * ability.count_multiplier);
  // A small multiplier can round the count away, as 1 * 0.25 does; a shot still has at least one
  // projectile. Damage has no such minimum and may be 0.
  if (shot.count == 0) shot.count = 1;
  shot.spread_pattern = ability.spread_pattern;
  shot.size = ship.projectile_size * ability.size_multiplier;
  shot.sound = ability.sound;
  return shot;
}

// The distance from 1 shrinks exponentially with money. A base of 2.0 gives 2.0 at money 0, about
// 1.37 at 10 and about 1.007 at 50; a base below 1 rises towards 1 instead.
float cooldown_multiplier_for_money(float base_cooldown_multiplier, std::uint64_t money) noexcept {
  return (base_cooldown_multiplier - 1.0f) * std::exp(-0.1f * static_cast<float>(money)) + 1.0f;
}

// Opposite actions cancel out, and diagonals are scaled to length 1: right and up give (1, 1),
// then about (0.71, 0.71), so a diagonal charge is no stronger than a straight one.
glm::vec2 charge_direction(const PlayerActionState& actions) {
  auto held = [&](PlayerAction action) { return actions.pressed(action) ? 1.0f : 0.0f; };
  const glm::vec2 steer(held(PlayerAction::MoveRight) - held(PlayerAction::MoveLeft),
                        held(PlayerAction::MoveUp) - held(PlayerAction::MoveDown));
  const float length = std::sqrt(steer.x * steer.x + steer.y * steer.y);
  // With nothing held, or only opposites, the charge goes along +y; this also avoids dividing by
  // zero.
  if (length == 0.0f) return {0.0f, 1.0f};
  return steer / length;
}

void player_ability_input_system(
    engine::ecs::Query<const PlayerActionState&, const PlayerOutgoingDamageComponent&, const PlayerIDComponent&,
                       const Children&>
        players,
    engine::ecs::Query<Mut<AbilityCooldownComponent>, const AbilitySlotIDComponent&> abilities,
    engine::ecs::EventWriter<ActivateAbilityEvent> activations) {
  for (auto [actions, outgoing, id, children] : players) {
    for (Entity child : children.entities) {
      auto ability = abilities.get(child);
      if (!ability) continue;
      auto& [cooldown, slot] = *ability;
      // Uses pressed, not a fresh press, so holding the action activates the ability again each
      // time its cooldown ends.
      if (!actions.pressed(slot_action(slot)) || !cooldown.read().cooldown_timer.finished()) continue;
      // The multiplier is applied once, at activation; a later change of it affects the next
      // cooldown, not the one already running.
      const float seconds = cooldown.read().base_cooldown_time * outgoing.cooldown_multiplier;
      cooldown->cooldown_timer = once_timer(seconds);
      activations.send(ActivateAbilityEvent{id, slot});
    }
  }
}

void player_ability_cooldown_system(engine::ecs::Res<engine::time::Time> time,
                                    engine::ecs::Query<Mut<AbilityCooldownComponent>> cooldowns) {
  const auto delta = time->delta();
  for (auto cooldown : cooldowns) cooldown->cooldown_timer.tick(delta);
}

void scale_ability_cooldowns_system(
    engine::ecs::Query<Mut<PlayerOutgoingDamageComponent>, const zephyrion_interface::player::PlayerInventoryComponent&,
                       engine::ecs::Changed<zephyrion_interface::player::PlayerInventoryComponent>>
        players) {
  for (auto [outgoing, inventory] : players) {
    // Computed from the base multiplier and not from the current one, so repeated inventory
    // changes do not compound.
    outgoing->cooldown_multiplier = cooldown_multiplier_for_money(outgoing.read().base_cooldown_multiplier, inventory.money);
  }
}

void standard_weapon_ability_system(
    engine::ecs::EventReader<ActivateAbilityEvent> activations,
    engine::ecs::Query<Entity, const engine::transform::Transform&, const engine::physics::Velocity&,
                       const PlayerOutgoingDamageComponent&, const PlayerIDComponent&, const Children&>
        players,
    engine::ecs::Query<const AbilitySlotIDComponent&, const StandardWeaponAbilityComponent&> abilities,
    engine::ecs::EventWriter<zephyrion_interface::weapon::FireWeaponEvent> fire) {
  activations.for_each([&](const ActivateAbilityEvent& activation) {
    for (auto [player, transform, velocity, outgoing, id, children] : players) {
      if (id != activation.player_id) continue;
      for (Entity child : children.entities) {
        auto ability = abilities.get(child);
        // Children without a weapon component are passed over, so a slot holding only a charge
        // ability fires nothing here.
        if (!ability) continue;
        const auto& [slot, weapon] = *ability;
        if (slot != activation.ability_slot_id) continue;
        zephyrion_interface::weapon::FireWeaponEvent event;
        event.source_transform = transform;
        event.source_entity = player;
        // The shot is built when the event is handled, so it uses the ship's values at that
        // moment.
        event.weapon_projectile_data = build_shot(outgoing, weapon);
        event.initial_motion = zephyrion_interface::spawnable::InitialMotion{};
        event.initial_motion.linvel = velocity.linvel;
        fire.send(std::move(event));
      }
    }
  });
}

void start_charge_ability_system(
    engine::ecs::EventReader<ActivateAbilityEvent> activations,
    engine::ecs::Query<const PlayerActionState&, const PlayerIDComponent&, const Children&,
                       Mut<engine::physics::ExternalImpulse>,
                       Mut<zephyrion_interface::player::PlayerMovementComponent>,
                       Mut<zephyrion_interface::player::PlayerIncomingDamageComponent>>
        players,
    engine::ecs::Query<const AbilitySlotIDComponent&, Mut<ChargeAbilityComponent>> charges) {
  activations.for_each([&](const ActivateAbilityEvent& activation) {
    for (auto [actions, id, children, impulse, movement, incoming] : players) {
      if (id != activation.player_id) continue;
      for (Entity child : children.entities) {
        auto charge = charges.get(child);
        if (!charge) continue;
        auto& [slot, ability] = *charge;
        if (slot != activation.ability_slot_id) continue;
        // Must be read before the reset below, which makes the timer unfinished.
        const bool already_charging = !ability.read().action_timer.finished();
        // Assigned, not added, so it replaces an impulse still waiting on the player.
        impulse->impulse = charge_direction(actions) * ability.read().impulse;
        movement->movement_enabled = false;
        // Subtracted only when no charge is running, since the end of the charge adds it back
        // once. With multiplier 1.0 and a charge value of 0.5, a second activation during the
        // charge leaves 0.5 and only restarts the time; the end then returns it to 1.0.
        if (!already_charging) incoming->multiplier -= ability.read().incoming_damage_multiplier;
        ability->action_timer.reset();
      }
    }
  });
}

void update_charge_ability_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<const Children&, Mut<engine::physics::Velocity>,
                       Mut<zephyrion_interface::player::PlayerMovementComponent>,
                       Mut<zephyrion_interface::player::PlayerIncomingDamageComponent>,
                       engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        players,
    engine::ecs::Query<Mut<ChargeAbilityComponent>> charges) {
  const auto delta = time->delta();
  for (auto [children, velocity, movement, incoming] : players) {
    for (Entity child : children.entities) {
      auto charge = charges.get(child);
      if (!charge) continue;
      charge->action_timer.tick(delta);
      // True only for the tick in which the timer runs out, so the lines below undo each charge
      // once and idle abilities change nothing.
      if (!charge.read().action_timer.just_finished()) continue;
      // Clears the whole linear velocity, including any the player had before the charge.
      velocity->linvel = glm::vec2(0.0f);
      movement->movement_enabled = true;
      // Mirrors the subtraction in start_charge_ability_system; the ability's value must not
      // change during a charge, or the player's multiplier would drift.
      incoming->multiplier += charge.read().incoming_damage_multiplier;
    }
  }
}

}  // namespace zephyrion::player
