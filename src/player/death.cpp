/*
 * Turns a ship with no health left into an explosion effect and a sound, reports defeat when there
 * is no ship to look at, and empties the list that ships are spawned from.
 */
#include "src/player/death.hpp"

namespace zephyrion::player {

using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::run::RunOutcomeType;

void player_death_system(
    engine::ecs::Commands commands, engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Query<engine::ecs::Entity, const engine::transform::Transform&,
                       const zephyrion_interface::health::HealthComponent&,
                       engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        ships,
    engine::ecs::EventWriter<zephyrion_interface::run::RunEndEvent> run_end,
    engine::ecs::EventWriter<zephyrion_interface::spawnable::SpawnEffectEvent> effects,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds) {
  // Tested before the loop, and the despawns below are only queued as commands, so a ship that
  // dies in this run still counts here.
  if (ships.empty()) run_end.send({RunOutcomeType::PlayersDestroyed});

  const float s = parameters->sprite_scale;
  for (auto [ship, transform, health] : ships) {
    if (health.health != 0) continue;
    // Recursive, so that the ability and outline children go with the ship.
    commands.entity(ship).despawn_recursive();
    // Only the position is taken from the ship; its lean is left behind.
    engine::transform::Transform at;
    at.translation = transform.translation;
    at.scale = {s, s, 1.0f};
    zephyrion_interface::spawnable::SpawnEffectEvent effect;
    effect.effect_type = zephyrion_interface::spawnable::EffectType::Variant::MobExplosion;
    effect.transform = at;
    effects.send(std::move(effect));
    sounds.send({SoundEffectKind::PlayerExplosion});
  }
}

void players_reset_system(engine::ecs::ResMut<zephyrion_interface::player::PlayersResource> players) {
  players->player_data.clear();
}

}  // namespace zephyrion::player
