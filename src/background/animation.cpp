/*
 * Advances the background by one frame: one system turns the planets, the other scales the star's
 * light after a lost defense. The arithmetic sits in two helpers that take the frame time as an
 * argument and touch no ECS state. The flare's progress is kept in the light's own intensity,
 * which is read back and scaled again on the next run.
 */
#include "src/background/animation.hpp"

#include <cmath>

namespace zephyrion::background {

namespace render = engine::render;
using zephyrion_interface::run::RunEndEvent;
using zephyrion_interface::run::RunOutcomeType;

void rotate_planet(engine::transform::Transform& transform, float rotation_speed, float delta_seconds) {
  // A quaternion holds the cosine and sine of half the angle: 2 rad/s over 0.5 s turns by 1 rad,
  // so half is 0.5.
  const float half = rotation_speed * delta_seconds * 0.5f;
  const glm::quat turn(std::cos(half), 0.0f, std::sin(half), 0.0f);  // w, x, y, z
  transform.rotation = transform.rotation * turn;
}

float flared_power(float power, float star_explode_intensity, float delta_seconds) {
  // The factor depends on frame time: with intensity 65, a 0.02 s frame turns 1000 into 1300, a
  // 0.01 s frame into 650.
  return render::sanitized_power(power * (star_explode_intensity * delta_seconds));
}

void rotate_planet_system(engine::ecs::Query<engine::ecs::Mut<engine::transform::Transform>, const PlanetComponent&> planets,
                          engine::ecs::Res<engine::time::Time> time) {
  const float dt = time->delta_seconds();
  for (auto [transform, planet] : planets) rotate_planet(*transform, planet.rotation_speed, dt);
}

void on_defeat_star_explode_system(
    engine::ecs::EventReader<RunEndEvent> run_ends,
    engine::ecs::Query<engine::ecs::Mut<render::PointLight>, engine::ecs::With<StarLightComponent>> lights,
    engine::ecs::ResMut<StarExplodeResource> star_explode, engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Res<BackgroundsResource> backgrounds) {
  bool defense_failed = false;
  run_ends.for_each([&](const RunEndEvent& e) {
    if (e.outcome == RunOutcomeType::DefenseObjectiveFailed) defense_failed = true;
  });
  if (defense_failed) star_explode->value = true;
  // The stored flag decides, not the event, so the flare goes on in later runs that receive no
  // event.
  if (!star_explode.read().value) return;
  const float dt = time->delta_seconds();
  for (auto light : lights) {
    light->intensity = flared_power(light.read().intensity, backgrounds->star_explode_intensity, dt);
  }
}

}  // namespace zephyrion::background
