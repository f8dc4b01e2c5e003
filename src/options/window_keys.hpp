#pragma once
// The fixed window keys and the window icon (module options::display).
//
// - set_window_icon (start-up, main thread): the primary window gets the icon
//   read from "assets/texture/window_icon.png" under the working directory.
//   A missing or undecodable file is logged ("Failed to open icon path ...")
//   and the game goes on without an icon; no primary window or more than one,
//   or one without its native window, stops the program, and so does SDL
//   refusing the pixels ("Failed to set icons").
// - toggle_fullscreen_system (every frame, every state): looks up the single
//   primary window (stops the program when there is not exactly one), then on
//   a fresh press of F toggles windowed <-> borderless fullscreen with a
//   maximize / restore request; sized and exclusive fullscreen stay as they are.
//   The window carries the change out after the frame.
// - toggle_zoom_system (every frame while the application is in Game): on a
//   fresh press of V every 2-D camera with an orthographic projection switches
//   between scale 1.0 and the game parameters' camera_zoom_out_scale; any
//   other scale returns to 1.0. Without a 2-D camera the key does nothing.

#include "engine/ecs/ecs.hpp"
#include "engine/input/devices.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/components.hpp"
#include "engine/window/plugin.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"

#include <string_view>

namespace zephyrion::options::display {

inline constexpr std::string_view kWindowIconPath = "assets/texture/window_icon.png";

void set_window_icon(engine::ecs::World& world);

void toggle_fullscreen_system(
    engine::ecs::Res<engine::input::InputDevices> devices,
    engine::ecs::Query<engine::ecs::Mut<engine::window::WindowSettings>, engine::ecs::With<engine::window::PrimaryWindow>>
        windows);

void toggle_zoom_system(
    engine::ecs::Res<engine::input::InputDevices> devices, engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Query<engine::ecs::Mut<engine::render::Camera>, engine::ecs::With<engine::render::Camera2d>> cameras);

}  // namespace zephyrion::options::display
