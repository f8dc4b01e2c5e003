// Damage and shield regeneration.
//
// `damage_system` applies every `DamageDealtEvent` in the order sent to its
// target's `HealthComponent` (armor, then shields, then health) and shows the
// amount as a floating number at the target; an event whose target is gone
// or has no health is skipped. `regenerate_shields_system` gives every
// health its frame of shield recharge. `HealthPlugin` registers the event and
// adds both systems to every frame, in every state: a paused game keeps
// recharging and still applies damage already sent.
#pragma once

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"

namespace zephyrion::health {

void damage_system(engine::ecs::EventReader<zephyrion_interface::health::DamageDealtEvent> damage,
                   engine::ecs::Query<const engine::transform::Transform&,
                                      engine::ecs::Mut<zephyrion_interface::health::HealthComponent>>
                       targets,
                   engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnEffectEvent> effects);

void regenerate_shields_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Mut<zephyrion_interface::health::HealthComponent>> healths);

struct HealthPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::health
