/*
 * Wires the options into the application: build loads the bindings, inserts the resources and
 * registers the systems that use them. The bindings are read while the application is being built,
 * so the start-up system that spawns the menu entity finds InputsResource in place.
 * apply_game_options_system runs later, on entering the main menu, and carries the bloom settings
 * from GameOptions over to the two cameras.
 */
#include "src/options/plugin.hpp"

#include "engine/input/plugin.hpp"
#include "engine/window/plugin.hpp"
#include "src/options/window_keys.hpp"
#include "src/camera/game_options.hpp"
#include "src/options/input.hpp"
#include "zephyrion_interface/src/states.hpp"

#include <spdlog/spdlog.h>

#include <stdexcept>
#include <vector>

namespace zephyrion::options {

namespace ecs = engine::ecs;
using zephyrion_interface::states::AppStates;

void OptionsPlugin::build(engine::app::App& app) const {
  app.add_plugins(engine::input::InputManagerPlugin<zephyrion_interface::input::MenuAction>{});
  auto bindings = input::read_input_bindings_file(input::input_bindings_path());
  // Thrown before the first insert_resource, so a bad bindings file leaves no half-filled set of
  // resources behind.
  if (!bindings) throw std::runtime_error("Failed to read the input bindings: " + bindings.error());
  app.insert_resource(input::build_input_maps(*bindings));
  app.insert_resource(PlayingOnArcadeResource{arcade});
  app.insert_resource(zephyrion_interface::game::GameOptions{});

  app.add_systems(engine::app::Startup, ecs::system(&input::spawn_menu_explorer_system, "spawn_menu_explorer_system"));
  app.add_systems(engine::app::Startup,
                  ecs::system(&display::set_window_icon, "set_window_icon")
                      .run_if(ecs::resource_exists<engine::window::PrimaryWindowHandle>()));
  app.add_systems(engine::app::Update, ecs::system(&display::toggle_fullscreen_system, "toggle_fullscreen_system"));
  app.add_systems(engine::app::Update, ecs::system(&display::toggle_zoom_system, "toggle_zoom_system")
                                           .run_if(ecs::in_state(AppStates::Game)));
  app.add_systems(ecs::OnEnter(AppStates::MainMenu),
                  ecs::system(&apply_game_options_system, "apply_game_options_system"));
}

// The Without filters keep the two queries disjoint, so no camera is reachable for writing through
// both. A camera that carries both Camera2d and Camera3d is therefore counted in neither list.
void apply_game_options_system(
    ecs::Query<ecs::Mut<engine::render::Camera>, ecs::With<engine::render::Camera2d>,
               ecs::Without<engine::render::Camera3d>>
        cameras_2d,
    ecs::Query<ecs::Mut<engine::render::Camera>, ecs::With<engine::render::Camera3d>,
               ecs::Without<engine::render::Camera2d>>
        cameras_3d,
    ecs::ResMut<zephyrion_interface::game::GameOptions> options) {
  // Collect first, write only once both lookups found exactly one camera.
  std::vector<ecs::Mut<engine::render::Camera>> found_2d;
  std::vector<ecs::Mut<engine::render::Camera>> found_3d;
  for (auto camera : cameras_2d) found_2d.push_back(camera);
  for (auto camera : cameras_3d) found_3d.push_back(camera);
  if (found_2d.size() != 1 || found_3d.size() != 1) {
    spdlog::error("Failed to get singleton 2d and 3d cameras to apply game opts");
    return;
  }
  // Taken by reference because apply_bloom_options may write the intensity back: with bloom off it
  // becomes 0 in the resource itself.
  auto& game_options = *options;
  zephyrion::camera::apply_bloom_options(game_options.bloom_enabled, game_options.bloom_intensity, *found_2d.front(),
                                         *found_3d.front());
}

}  // namespace zephyrion::options
