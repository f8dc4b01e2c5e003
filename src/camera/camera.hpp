// The two cameras and the screen shake.
//
// At start-up a 2-D orthographic camera (order 1, draws over the 3-D image
// without clearing) and a 3-D perspective camera (order 0, clears to the clear
// colour) are spawned, both in high dynamic range with filmic tonemapping and
// bloom; they live for the whole program. The shake systems run every frame
// in every state.
#pragma once

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/camera.hpp"
#include "src/game/resources.hpp"

namespace zephyrion::camera {

// The camera settings as spawned (the transforms are set by the spawn system).
engine::render::Camera camera_2d_settings();
engine::render::Camera camera_3d_settings();

void setup_cameras_system(engine::ecs::Commands commands, engine::ecs::Res<game::GameParametersResource> params);

struct CameraPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::camera
