/*
 * Registers the device snapshot and, in Last, drops its per-frame marks once the frame's readers
 * have run.
 */
#include "engine/input/plugin.hpp"

namespace engine::input {

void InputPlugin::build(app::App& app) const {
  app.init_resource<InputDevices>();
  app.add_systems(app::Last, ecs::system([](ecs::ResMut<InputDevices> devices) { devices->begin_frame(); },
                                         "clear_input_frame"));
}

}  // namespace engine::input
