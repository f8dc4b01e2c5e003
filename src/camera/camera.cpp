/*
 * Sets up two HDR cameras that share one position and draw in sequence: the 3-D view first, then
 * the 2-D view on top. The settings functions only fill in camera values; the startup system
 * spawns the entities, and the plugin registers that system together with the screen shake
 * systems.
 */
#include "src/camera/camera.hpp"

#include "src/camera/screen_shake.hpp"

namespace zephyrion::camera {

using namespace engine::ecs;
namespace render = engine::render;

render::Camera camera_2d_settings() {
  render::Camera camera = render::Camera::make_2d();
  camera.order = 1;
  camera.hdr = true;
  // Order 1 draws after the 3-D camera's order 0; clearing here would wipe out the 3-D picture
  // underneath.
  camera.clear.mode = render::ClearMode::None;
  camera.tonemapping = render::Tonemapping::Filmic;
  camera.projection = render::Orthographic{-1000.0f, 1000.0f, 1.0f};
  // The threshold of 1 limits this bloom mainly to pixels brighter than 1, with a soft transition,
  // and adds the glow on top.
  camera.bloom = render::BloomSettings{
      .intensity = 0.05f,
      .low_frequency_boost = 0.7f,
      .low_frequency_boost_curvature = 0.95f,
      .high_pass_frequency = 1.0f,
      .prefilter_threshold = 1.0f,
      .prefilter_threshold_softness = 0.2f,
      .composite_mode = render::BloomCompositeMode::Additive,
  };
  return camera;
}

render::Camera camera_3d_settings() {
  render::Camera camera = render::Camera::make_3d();
  camera.order = 0;
  camera.hdr = true;
  camera.tonemapping = render::Tonemapping::Filmic;
  camera.projection = render::Perspective{0.78539816339f, 0.1f, 10000.0f};
  // With a threshold of 0 no brightness is filtered out, and the energy-conserving mode blends the
  // glow in instead of adding it.
  camera.bloom = render::BloomSettings{
      .intensity = 0.15f,
      .low_frequency_boost = 0.7f,
      .low_frequency_boost_curvature = 0.95f,
      .high_pass_frequency = 1.0f,
      .prefilter_threshold = 0.0f,
      .prefilter_threshold_softness = 0.0f,
      .composite_mode = render::BloomCompositeMode::EnergyConserving,
  };
  return camera;
}

void setup_cameras_system(Commands commands, Res<game::GameParametersResource> params) {
  const float z = params->camera_z;
  // Only this camera is given ScreenShakeComponent here; the 3-D one is spawned without it.
  commands.spawn(camera_2d_settings(), render::Camera2d{}, engine::transform::Transform::from_xyz(0.0f, 0.0f, z),
                 ScreenShakeComponent{});
  // The 3-D camera looks at the origin with +y up. A camera looks along its
  // local -z: from in front (z > 0) that is the identity rotation, from behind
  // (z < 0) a half turn about y; from the origin there is nothing to aim at.
  engine::transform::Transform transform3d = engine::transform::Transform::from_xyz(0.0f, 0.0f, z);
  // The w component comes first, so this is w 0, y 1, which turns local -z into +z: from z = -50
  // the camera faces the origin.
  if (z < 0.0f) transform3d.rotation = glm::quat(0.0f, 0.0f, 1.0f, 0.0f);
  commands.spawn(camera_3d_settings(), render::Camera3d{}, transform3d);
}

void CameraPlugin::build(engine::app::App& app) {
  app.add_event<zephyrion_interface::camera::ScreenShakeEvent>();
  app.add_event<zephyrion_interface::health::DamageDealtEvent>();
  // GameParametersResource is not inserted by this plugin, yet the startup system takes it as a
  // parameter, so it must exist before Startup runs.
  app.add_systems(engine::app::Startup, system(setup_cameras_system, "setup_cameras_system"));
  app.add_systems(engine::app::Update, systems(system(shake_screen, "shake_screen"), system(add_trauma, "add_trauma"),
                                               system(shake_screen_on_player_damage, "shake_screen_on_player_damage")));
}

}  // namespace zephyrion::camera
