#pragma once
// OptionsPlugin: the input bindings, the arcade flag and the window keys.
//
// Building it, in order: adds the input-action mapper for MenuAction; reads
// <working directory>/config/input.ron (a file that cannot be read or does not
// parse throws std::runtime_error "Failed to read the input bindings: ..."
// and nothing is inserted); inserts InputsResource built from it and
// PlayingOnArcadeResource and the all-zero GameOptions; registers
// spawn_menu_explorer_system and set_window_icon at start-up,
// toggle_fullscreen_system every frame, toggle_zoom_system every frame in
// Game, and apply_game_options_system on entering MainMenu.
//
// apply_game_options_system: with exactly one 2-D camera (Camera2d without
// Camera3d) and one 3-D camera (the converse), both render in HDR with filmic
// tonemapping when bloom is enabled; otherwise both lose HDR, tonemapping
// becomes none and bloom_intensity becomes 0. Any other camera count logs
// "Failed to get singleton 2d and 3d cameras to apply game opts" and changes
// nothing.

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/components.hpp"
#include "zephyrion_interface/src/game.hpp"

namespace zephyrion::options {

using zephyrion_interface::game::PlayingOnArcadeResource;

struct OptionsPlugin {
  bool arcade = false;

  void build(engine::app::App& app) const;
};

void apply_game_options_system(
    engine::ecs::Query<engine::ecs::Mut<engine::render::Camera>, engine::ecs::With<engine::render::Camera2d>,
                       engine::ecs::Without<engine::render::Camera3d>>
        cameras_2d,
    engine::ecs::Query<engine::ecs::Mut<engine::render::Camera>, engine::ecs::With<engine::render::Camera3d>,
                       engine::ecs::Without<engine::render::Camera2d>>
        cameras_3d,
    engine::ecs::ResMut<zephyrion_interface::game::GameOptions> options);

}  // namespace zephyrion::options
