/*
 * Opens the native window while the plugin is built, then registers two systems that keep it and
 * its settings component in step. The PreUpdate system feeds SDL events to the device sampler and
 * copies a resize into the component; the PostUpdate system hands the component to Window::apply.
 * Both find the component through the entity stored in PrimaryWindowHandle.
 */
#include "engine/window/plugin.hpp"

#include "engine/input/plugin.hpp"
#include "engine/window/events.hpp"

#include <SDL2/SDL_events.h>

namespace engine::window {

void WindowPlugin::build(app::App& app) const {
  if (!app.is_plugin_added<input::InputPlugin>()) app.add_plugins(input::InputPlugin{});
  // Constructed before the spawn, so a WindowError leaves no window entity or handle in the world.
  auto window = std::make_unique<Window>(primary_window);
  auto& world = app.world();
  const ecs::Entity entity = world.spawn(primary_window, PrimaryWindow{});
  world.insert_resource(PrimaryWindowHandle{entity, std::move(window)});
  world.insert_resource(DeviceSamplerResource{std::make_unique<input::DeviceSampler>()});

  // Copied to a local so that the lambda captures a plain bool rather than `this`; the system runs
  // long after build has returned.
  const bool exit_on_close = this->exit_on_close;
  app.add_systems(app::PreUpdate,
                  ecs::system(
                      [exit_on_close](ecs::World& w) {
                        auto& devices = w.resource_mut<input::InputDevices>();
                        auto& sampler = *w.resource_mut<DeviceSamplerResource>().sampler;
                        const WindowEvents events =
                            pump_events([&](const SDL_Event& event) { sampler.handle_event(event, devices); });
                        auto& handle = w.resource_mut<PrimaryWindowHandle>();
                        if (events.resized) {
                          if (auto* settings = w.try_get_mut<WindowSettings>(handle.entity)) {
                            settings->width = events.resized->width;
                            settings->height = events.resized->height;
                            // Must go with the two writes above. If the user drags 1280x720 to
                            // 1600x900, component and applied_ both hold 1600x900 and the next
                            // apply sees no size change; without this call it would send the
                            // user's own size back to SDL.
                            handle.window->note_resized(*events.resized);
                          }
                        }
                        if (events.exit_requested && exit_on_close) {
                          w.resource_mut<ecs::Events<app::AppExit>>().send(app::AppExit{0});
                        }
                      },
                      "pump_window_events")
                      .in_set(input::InputSet::Sample));
  app.add_systems(app::PostUpdate, ecs::system(
                                       [](ecs::World& w) {
                                         auto& handle = w.resource_mut<PrimaryWindowHandle>();
                                         // Mutable access is needed because apply clears
                                         // maximize_request in the component; left set, the
                                         // request would be carried out again every frame.
                                         if (auto* settings = w.try_get_mut<WindowSettings>(handle.entity)) {
                                           handle.window->apply(*settings);
                                         }
                                       },
                                       "apply_window_settings"));
}

}  // namespace engine::window
