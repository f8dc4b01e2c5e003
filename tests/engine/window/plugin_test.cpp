/*
 * Drives the window plugin through a real app and SDL's event queue, so SDL must be able to open a
 * window where the tests run. Settings live as a component on the primary window's entity and are
 * applied to the window during update(). Pushed SDL events come back as key state or an exit
 * request.
 */
#include "engine/window/plugin.hpp"

#include "engine/input/plugin.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace engine::window {
namespace {

WindowPlugin plugin() {
  WindowPlugin p;
  p.primary_window.title = "Zephyrion";
  p.primary_window.width = 1280;
  p.primary_window.height = 800;
  return p;
}

ecs::Entity primary(app::App& app) { return app.world().resource<PrimaryWindowHandle>().entity; }

TEST(WindowPlugin, OpensThePrimaryWindowAndAppliesSettingChangesAfterTheFrame) {
  app::App app;
  app.add_plugins(plugin());
  auto& handle = app.world().resource_mut<PrimaryWindowHandle>();
  ASSERT_NE(handle.window, nullptr);
  EXPECT_EQ(handle.window->title(), "Zephyrion");
  EXPECT_EQ(handle.window->size(), (Size{1280, 800}));
  EXPECT_TRUE(app.world().has<PrimaryWindow>(primary(app)));

  // A system edits the settings (as the fullscreen key does); the window follows after the frame.
  app.add_systems(app::Update, ecs::system([](ecs::Query<ecs::Mut<WindowSettings>, ecs::With<PrimaryWindow>> q) {
    for (auto settings : q) {
      // Toggles only while windowed, so further updates would not switch it back.
      if (settings.read().mode == WindowMode::Windowed) toggle_borderless_fullscreen(*settings);
    }
  }));
  app.update();
  EXPECT_EQ(app.world().resource<PrimaryWindowHandle>().window->mode(), WindowMode::BorderlessFullscreen);
  // The request must not linger in the settings after the update.
  EXPECT_FALSE(app.world().get<WindowSettings>(primary(app)).maximize_request.has_value());
}

TEST(WindowPlugin, KeyEventsReachTheDevicesAndClosingRequestsExit) {
  app::App app;
  app.add_plugins(plugin());
  app.update();  // drain the events of opening the window
  EXPECT_FALSE(app.exit_requested().has_value());

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_F;
  // SDL_PushEvent returns 1 when the event was queued; 0 means it was filtered out.
  ASSERT_EQ(SDL_PushEvent(&key), 1);
  bool seen = false;
  app.add_systems(app::Update, ecs::system([&seen](ecs::Res<input::InputDevices> devices) {
    // Accumulates, because just_pressed may hold for a single frame.
    seen = seen || devices->keyboard.just_pressed(input::KeyCode::KeyF);
  }));
  app.update();
  EXPECT_TRUE(seen);

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  app.update();
  // Closing asks for exit code 0, which differs from no request.
  EXPECT_EQ(app.exit_requested(), 0);
}

}  // namespace
}  // namespace engine::window
