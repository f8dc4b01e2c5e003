// Camera events shared between subsystems.
#pragma once

namespace zephyrion_interface::camera {

// Adds trauma to the 2-D camera's shake (clamped to 1 in total).
struct ScreenShakeEvent {
  float trauma = 0.0f;
};

}  // namespace zephyrion_interface::camera
