#include "src/camera/camera.hpp"

namespace zephyrion::camera {

void CameraPlugin::build(engine::app::App&) {}

}  // namespace zephyrion::camera
