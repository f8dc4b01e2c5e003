/*
 * Serves the primary window's icon and two fixed keys. The icon is set once from the world
 * directly, while the key systems look at the keyboard state each time they run and change the
 * window settings or the camera scale. Their lookups differ in strictness: the window must exist
 * exactly once, but the cameras may be missing or many.
 */
#include "src/options/window_keys.hpp"

#include "engine/window/icon.hpp"
#include "src/camera/game_options.hpp"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>

namespace zephyrion::options::display {

namespace ecs = engine::ecs;
namespace window = engine::window;

void set_window_icon(ecs::World& world) {
  ecs::Query<ecs::Entity, ecs::With<window::PrimaryWindow>> primary(world, 0, world.change_tick());
  const auto entity = primary.single();
  if (!entity) ecs::fail(entity.message());
  const auto* handle = world.try_resource<window::PrimaryWindowHandle>();
  // The handle must belong to the entity found above; otherwise the icon would go to a window
  // other than the primary one.
  if (handle == nullptr || handle->window == nullptr || handle->entity != entity.value) {
    ecs::fail("The primary window has no native window");
  }
  // current_path throws when the working directory cannot be determined, and unlike an unreadable
  // icon that is not caught here.
  const std::filesystem::path icon_path = std::filesystem::current_path() / kWindowIconPath;
  auto loaded = window::load_icon_image(icon_path);
  if (auto* error = std::get_if<std::string>(&loaded)) {
    spdlog::error("Failed to open icon path {}: {}", icon_path.string(), *error);
    // Returning here also protects the std::get below, which would throw if the variant still held
    // the error text.
    return;
  }
  if (!handle->window->set_icon(std::get<window::IconImage>(loaded))) {
    throw std::runtime_error("Failed to set icons");
  }
}

void toggle_fullscreen_system(
    ecs::Res<engine::input::InputDevices> devices,
    ecs::Query<ecs::Mut<window::WindowSettings>, ecs::With<window::PrimaryWindow>> windows) {
  // Checked before the key, so a missing or second primary window stops the program even when F is
  // not pressed.
  auto settings = windows.single();
  if (!settings) ecs::fail(settings.message());
  if (!devices->keyboard.just_pressed(engine::input::KeyCode::KeyF)) return;
  window::toggle_borderless_fullscreen(*settings.value);
}

void toggle_zoom_system(ecs::Res<engine::input::InputDevices> devices,
                        ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
                        ecs::Query<ecs::Mut<engine::render::Camera>, ecs::With<engine::render::Camera2d>> cameras) {
  if (!devices->keyboard.just_pressed(engine::input::KeyCode::KeyV)) return;
  for (auto camera : cameras) {
    // Tested through read(), so mutable access is taken only for the cameras that are really
    // switched.
    if (!std::holds_alternative<engine::render::Orthographic>(camera.read().projection)) continue;
    zephyrion::camera::toggle_zoom(*camera, parameters->camera_zoom_out_scale);
  }
}

}  // namespace zephyrion::options::display
