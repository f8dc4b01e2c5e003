/*
 * Turns damage events into health changes and floating numbers, and recharges shields as time
 * passes. Both systems write HealthComponent, and each hit that finds its target goes on as a
 * SpawnEffectEvent for other code to act on. The plugin registers the damage event and adds both
 * systems to Update without stating an order between them.
 */
#include "src/health/health.hpp"

#include <string>

namespace zephyrion::health {

using zephyrion_interface::health::DamageDealtEvent;
using zephyrion_interface::health::HealthComponent;

void damage_system(engine::ecs::EventReader<DamageDealtEvent> damage,
                   engine::ecs::Query<const engine::transform::Transform&, engine::ecs::Mut<HealthComponent>> targets,
                   engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnEffectEvent> effects) {
  damage.for_each([&](const DamageDealtEvent& hit) {
    auto target = targets.get(hit.target);
    // The query asks for both components, so a target with health but no Transform takes no damage
    // either.
    if (!target) return;
    auto& [transform, health] = *target;
    health->take_damage(hit.damage);

    // Rotation is not copied, so the number does not turn with its target.
    engine::transform::Transform at;
    at.translation = transform.translation;
    at.scale = transform.scale;
    zephyrion_interface::spawnable::SpawnEffectEvent effect;
    effect.effect_type = zephyrion_interface::spawnable::EffectType::text_effect(
        zephyrion_interface::spawnable::TextEffectType::damage_dealt());
    effect.transform = at;
    // This is the damage as sent, not the health actually lost after armor and shields.
    effect.text = std::to_string(hit.damage);
    effects.send(std::move(effect));
  });
}

void regenerate_shields_system(engine::ecs::Res<engine::time::Time> time,
                               engine::ecs::Query<engine::ecs::Mut<HealthComponent>> healths) {
  const auto delta = time->delta();
  for (auto health : healths) health->regenerate_shields(delta);
}

void HealthPlugin::build(engine::app::App& app) {
  app.add_event<DamageDealtEvent>();
  app.add_systems(engine::app::Update, engine::ecs::system(damage_system, "damage_system"));
  app.add_systems(engine::app::Update, engine::ecs::system(regenerate_shields_system, "regenerate_shields_system"));
}

}  // namespace zephyrion::health
