/*
 * Lets players collect the consumables they touch. The system first filters the frame's collision
 * events down to player and consumable pairs, then matches those pairs against the consumables
 * that exist. A match removes the consumable, requests two visual effects and, if the player can
 * still be found, plays a sound and passes the consumable's effects one by one to
 * `apply_consumable_effect`. That function writes to the player's components directly, whereas the
 * visuals and the sound go out as events.
 */
#include "src/spawnable/consumable/behavior.hpp"

#include <cstdint>
#include <limits>
#include <variant>
#include <vector>

namespace zephyrion::spawnable::consumable {

namespace si = zephyrion_interface::spawnable;
using zephyrion_interface::collision::PlayerToConsumableIntersection;
using zephyrion_interface::collision::SortedCollisionEvent;

namespace {

// Compares with the room left above `a` instead of adding first, as an unsigned sum would wrap
// round. With `a` 3 below the maximum, adding 3 reaches it exactly and adding 5 is cut off there.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) noexcept {
  return b > std::numeric_limits<std::uint64_t>::max() - a ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

}  // namespace

void apply_consumable_effect(const si::ConsumableEffect& effect,
                             engine::ecs::Mut<zephyrion_interface::player::PlayerInventoryComponent>& inventory,
                             engine::ecs::Mut<zephyrion_interface::health::HealthComponent>& health,
                             engine::ecs::Mut<zephyrion_interface::player::PlayerOutgoingDamageComponent>& outgoing) {
  using V = si::ConsumableEffect::Variant;
  // There is no default branch, so a variant without a case here would have no effect on the
  // player.
  switch (effect.variant) {
    case V::GainHealth:
      health->heal(effect.amount);
      break;
    case V::GainArmor:
      // The old value comes through `read()`; only the assignment goes through the mutable access
      // that marks the component as changed.
      health->armor = saturating_add(health.read().armor, effect.amount);
      break;
    case V::GainMoney:
      inventory->money = saturating_add(inventory.read().money, effect.amount);
      break;
    case V::GainProjectiles:
      outgoing->projectile_count = saturating_add(outgoing.read().projectile_count, effect.amount);
      break;
  }
}

void consumable_execute_behavior_system(
    engine::ecs::EventReader<SortedCollisionEvent> collisions, engine::ecs::EventWriter<si::SpawnEffectEvent> effects,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::Query<engine::ecs::Entity, const si::ConsumableComponent&, const engine::transform::Transform&>
        consumables,
    engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::player::PlayerInventoryComponent>,
                       engine::ecs::Mut<zephyrion_interface::health::HealthComponent>,
                       engine::ecs::Mut<zephyrion_interface::player::PlayerOutgoingDamageComponent>>
        players,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters, engine::ecs::Commands commands) {
  // The events are copied into a list because the reader hands them out once, while the loops
  // below go through them again for each consumable and behaviour entry.
  std::vector<PlayerToConsumableIntersection> touches;
  collisions.for_each([&](const SortedCollisionEvent& event) {
    if (const auto* touch = std::get_if<PlayerToConsumableIntersection>(&event)) touches.push_back(*touch);
  });
  if (touches.empty()) return;
  const float sprite_scale = parameters->sprite_scale;

  for (auto [entity, consumable, transform] : consumables) {
    // `b` only counts the rounds and the entry itself is not looked at. Two entries and one touch
    // therefore give two bursts, two labels and two applications of the effects, while a
    // consumable with no entries is not collected at all.
    for (std::size_t b = 0; b < consumable.consumable_behaviors.size(); ++b) {
      for (const PlayerToConsumableIntersection& touch : touches) {
        if (touch.consumable_entity != entity) continue;
        // The transform, kind and effects of this entity are still read below, which relies on the
        // despawn waiting until the queued commands are applied.
        commands.entity(entity).despawn_recursive();

        // Built from a default transform rather than copied, so a rotation of the consumable does
        // not carry over to the burst.
        engine::transform::Transform burst;
        burst.translation = transform.translation;
        burst.scale = {sprite_scale, sprite_scale, 1.0f};
        effects.send(si::SpawnEffectEvent{si::EffectType(si::EffectType::Variant::ConsumableDespawn), burst, {}, {}});

        engine::transform::Transform label;
        label.translation = transform.translation;
        label.scale = transform.scale;
        effects.send(si::SpawnEffectEvent{
            si::EffectType::text_effect(si::TextEffectType::consumable_collected(consumable.consumable_type)), label,
            {}, {}});

        // The lookup fails if the entity is gone or lacks one of the three components; the visuals
        // above have been requested by then.
        if (auto player = players.get(touch.player_entity)) {
          auto& [inventory, health, outgoing] = *player;
          sounds.send({zephyrion_interface::audio::SoundEffectKind::ConsumablePickup});
          // Nothing is divided between players: if two touch the consumable in the same frame, a
          // gain of 10 money gives 10 to each of them.
          for (const si::ConsumableEffect& effect : consumable.consumable_effects) {
            apply_consumable_effect(effect, inventory, health, outgoing);
          }
        }
      }
    }
  }
}

}  // namespace zephyrion::spawnable::consumable
