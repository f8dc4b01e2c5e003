// The 2-D camera's screen shake.
//
// Trauma (0..1) rises with `ScreenShakeEvent`s and drains by `trauma_decay`
// per second of frame time. Every frame the camera is displaced by up to
// `shake_intensity` x/y world units and its rotation's z component set to up
// to `shake_intensity.z`, each scaled by trauma^1.5 and a fresh random draw;
// at trauma 0 it rests at the origin with identity rotation. Player damage
// (not zero) adds 0.23 trauma.
#pragma once

#include <glm/vec3.hpp>

#include "engine/ecs/ecs.hpp"
#include "engine/random/random.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "zephyrion_interface/src/camera.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/player.hpp"

namespace zephyrion::camera {

struct ScreenShakeComponent {
  float trauma = 0.0f;
  float trauma_decay = 1.0f;
  glm::vec3 shake_intensity{60.0f, 60.0f, 0.1f};
};

inline constexpr float kPlayerDamageTrauma = 0.23f;

// trauma^1.5 x (2u - 1), u uniform in [0, 1) with 24 bits.
float get_random_shake(float trauma, engine::random::Rng& rng);

using Camera2dQuery = engine::ecs::Query<engine::ecs::Mut<ScreenShakeComponent>, engine::ecs::Mut<engine::transform::Transform>,
                                         engine::ecs::With<engine::render::Camera2d>,
                                         engine::ecs::Without<engine::render::Camera3d>>;

void shake_screen(engine::ecs::Res<engine::time::Time> time, Camera2dQuery camera);
void add_trauma(engine::ecs::EventReader<zephyrion_interface::camera::ScreenShakeEvent> events, Camera2dQuery camera);
void shake_screen_on_player_damage(
    engine::ecs::EventReader<zephyrion_interface::health::DamageDealtEvent> damage,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::player::PlayerComponent>> players,
    engine::ecs::EventWriter<zephyrion_interface::camera::ScreenShakeEvent> shakes);

}  // namespace zephyrion::camera
