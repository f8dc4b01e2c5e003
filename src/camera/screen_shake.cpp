/*
 * Drives the 2-D camera's shake from one stored number, its trauma. Damage to a player becomes a
 * shake event, add_trauma folds shake events into the trauma, and shake_screen turns the trauma
 * into an offset and drains it. The systems are linked only by the events and the camera's
 * components.
 */
#include "src/camera/screen_shake.hpp"

#include <algorithm>
#include <cmath>

#include <spdlog/spdlog.h>

namespace zephyrion::camera {

using namespace engine::ecs;

float get_random_shake(float trauma, engine::random::Rng& rng) {
  // The draw is stretched to [-1, 1) so the camera moves both ways: trauma 0.25 gives 0.125, and a
  // draw of 0.75 makes the result 0.0625.
  const float u = engine::random::next_f32(rng);
  return std::pow(trauma, 1.5f) * (2.0f * u - 1.0f);
}

void shake_screen(Res<engine::time::Time> time, Camera2dQuery camera) {
  auto single = camera.single();
  if (!single) {
    spdlog::error("Failed to shake camera on player damage. {}", single.message());
    return;
  }
  auto& [shake_mut, transform_mut] = *single.value;
  ScreenShakeComponent& shake = shake_mut.get();
  engine::transform::Transform& transform = transform_mut.get();
  // Resets the whole transform, including the components that the lines below never write; those
  // lines then multiply by 0 and keep the camera at rest.
  if (shake.trauma == 0.0f) {
    transform.translation = glm::vec3(0.0f);
    transform.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  auto& rng = engine::random::thread_rng();
  transform.translation.x = shake.shake_intensity.x * get_random_shake(shake.trauma, rng);
  transform.translation.y = shake.shake_intensity.y * get_random_shake(shake.trauma, rng);
  transform.rotation.z = shake.shake_intensity.z * get_random_shake(shake.trauma, rng);
  const float dt = static_cast<float>(time->delta_seconds_f64());
  // The clamp lands on exactly 0, which the equality test above relies on; a negative trauma would
  // also make std::pow return NaN.
  shake.trauma = std::max(shake.trauma - shake.trauma_decay * dt, 0.0f);
}

void add_trauma(EventReader<zephyrion_interface::camera::ScreenShakeEvent> events, Camera2dQuery camera) {
  events.for_each([&](const zephyrion_interface::camera::ScreenShakeEvent& e) {
    auto single = camera.single();
    if (!single) return;
    ScreenShakeComponent& shake = std::get<0>(*single.value).get();
    // Capped so that hits cannot pile up: five of 0.23 with no drain between them give 1.0, not
    // 1.15.
    shake.trauma = std::min(shake.trauma + e.trauma, 1.0f);
  });
}

void shake_screen_on_player_damage(EventReader<zephyrion_interface::health::DamageDealtEvent> damage,
                                   Query<Entity, With<zephyrion_interface::player::PlayerComponent>> players,
                                   EventWriter<zephyrion_interface::camera::ScreenShakeEvent> shakes) {
  damage.for_each([&](const zephyrion_interface::health::DamageDealtEvent& e) {
    if (e.damage != 0 && players.contains(e.target)) shakes.send({kPlayerDamageTrauma});
  });
}

}  // namespace zephyrion::camera
