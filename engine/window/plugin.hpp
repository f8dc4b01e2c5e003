#pragma once
// The window layer's ECS glue.
//
// WindowPlugin opens the primary window while it is built (so the renderer can
// use its GL context from its own build on) and:
// - spawns the primary window entity: `PrimaryWindow` + `WindowSettings`
//   (edit that component to change the mode or request maximize/restore);
// - inserts `PrimaryWindowHandle` (the native Window, for the renderer and the
//   icon) and the SDL device sampler; adds the input plugin;
// - PreUpdate, `InputSet::Sample`: pumps SDL's events into `InputDevices`;
//   a window close or quit sends `AppExit` when `exit_on_close` is on; a resize
//   is written into the settings;
// - PostUpdate: carries out changes of the settings (mode, pending maximize).
//
// Building it without a display throws WindowError (see window.hpp); start-up
// prints the message and exits with a non-zero status.

#include "engine/app/app.hpp"
#include "engine/input/sampler.hpp"
#include "engine/window/window.hpp"
#include "engine/window/window_settings.hpp"

#include <memory>

namespace engine::window {

struct PrimaryWindow {};

struct PrimaryWindowHandle {
  ecs::Entity entity;
  std::unique_ptr<Window> window;
};

struct DeviceSamplerResource {
  std::unique_ptr<input::DeviceSampler> sampler;
};

struct WindowPlugin {
  WindowSettings primary_window;
  bool exit_on_close = true;

  void build(app::App& app) const;
};

}  // namespace engine::window
