#pragma once
// Event pumping for the window: polls every pending SDL event, folds the
// window's own (quit, window close, resize) into a WindowEvents summary and
// hands every event to `forward` (the input sampler) in order.
//
//   auto events = pump_events([&](const SDL_Event& e) { sampler.handle_event(e, devices); });
//   if (events.exit_requested) ...   // the user closed the window

#include "engine/window/window.hpp"

#include <functional>
#include <optional>

union SDL_Event;

namespace engine::window {

struct WindowEvents {
  bool exit_requested = false;
  std::optional<Size> resized;  // the last new size of this pump, if any
};

// Folds one event into the summary (used by pump_events; testable alone).
void fold_window_event(const SDL_Event& event, WindowEvents& events);

WindowEvents pump_events(const std::function<void(const SDL_Event&)>& forward = {});

}  // namespace engine::window
