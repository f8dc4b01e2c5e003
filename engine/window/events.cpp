/*
 * Drains SDL's event queue in one call, folding quit, close and resize into a summary while
 * handing every event on.
 */
#include "engine/window/events.hpp"

#include <SDL2/SDL.h>

#include <algorithm>

namespace engine::window {

void fold_window_event(const SDL_Event& event, WindowEvents& events) {
  if (event.type == SDL_QUIT) {
    events.exit_requested = true;
    return;
  }
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE:
      events.exit_requested = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      // Clamped before the cast, as -1 would turn into 4294967295. A later resize in the same pump
      // overwrites an earlier one.
      events.resized = Size{static_cast<std::uint32_t>(std::max(0, event.window.data1)),
                            static_cast<std::uint32_t>(std::max(0, event.window.data2))};
      break;
    default:
      break;
  }
}

WindowEvents pump_events(const std::function<void(const SDL_Event&)>& forward) {
  WindowEvents events;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    fold_window_event(event, events);
    if (forward) forward(event);
  }
  return events;
}

}  // namespace engine::window
