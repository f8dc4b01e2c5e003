#include "src/options/plugin.hpp"

#include "engine/input/plugin.hpp"
#include "engine/window/plugin.hpp"
#include "src/options/window_keys.hpp"
#include "src/options/input.hpp"
#include "zephyrion_interface/src/states.hpp"

#include <stdexcept>

namespace zephyrion::options {

namespace ecs = engine::ecs;
using zephyrion_interface::states::AppStates;

void OptionsPlugin::build(engine::app::App& app) const {
  app.add_plugins(engine::input::InputManagerPlugin<zephyrion_interface::input::MenuAction>{});
  auto bindings = input::read_input_bindings_file(input::input_bindings_path());
  if (!bindings) throw std::runtime_error("Failed to read the input bindings: " + bindings.error());
  app.insert_resource(input::build_input_maps(*bindings));
  app.insert_resource(PlayingOnArcadeResource{arcade});

  app.add_systems(engine::app::Startup, ecs::system(&input::spawn_menu_explorer_system, "spawn_menu_explorer_system"));
  app.add_systems(engine::app::Startup,
                  ecs::system(&display::set_window_icon, "set_window_icon")
                      .run_if(ecs::resource_exists<engine::window::PrimaryWindowHandle>()));
  app.add_systems(engine::app::Update, ecs::system(&display::toggle_fullscreen_system, "toggle_fullscreen_system"));
  app.add_systems(engine::app::Update, ecs::system(&display::toggle_zoom_system, "toggle_zoom_system")
                                           .run_if(ecs::in_state(AppStates::Game)));
}

}  // namespace zephyrion::options
