// The 2-D and 3-D cameras and the screen shake.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::camera {

struct CameraPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::camera
