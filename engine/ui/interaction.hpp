#pragma once
// Pointer interaction of a UI button: None, Hovered or Pressed.
//
// step_interaction is the whole state machine as a pure function; the caller
// stores the state on the button and writes it back only when `changed` is
// true, so "interaction changed" filters see real changes only.
//
// Rules, applied in this order each frame:
//   1. A Pressed button whose pointer button was released this frame, or is
//      no longer held, is released (back to None before the next rules).
//   2. Pointer over the button: a press this frame makes it Pressed;
//      otherwise a None button becomes Hovered; Hovered and a still-held
//      Pressed stay as they are.
//   3. Pointer not over the button: Hovered becomes None; Pressed stays while
//      the button is held (dragging off a pressed button keeps it pressed
//      until release). With no pointer at all (it left the window) every
//      state becomes None.
// A press and a release inside the same frame make the button Pressed for
// that frame (the click is seen) and rule 1 releases it the next frame, so a
// quick click never leaves a button stuck in Pressed.
//
// "Over" is decided by the caller when buttons overlap (only the topmost
// button under the pointer should be over); the Rect overload uses
// Rect::contains for a single button.

#include <optional>

#include "engine/ui/geometry.hpp"

namespace engine::ui {

enum class Interaction : unsigned char { None, Hovered, Pressed };

struct PointerInput {
  std::optional<Vec2> position;  // window pixels; empty when the pointer is outside the window
  bool down = false;             // primary button held at the end of the frame
  bool just_pressed = false;
  bool just_released = false;
};

struct InteractionStep {
  Interaction state = Interaction::None;
  bool changed = false;
  friend constexpr bool operator==(const InteractionStep&, const InteractionStep&) = default;
};

InteractionStep step_interaction(Interaction previous, bool pointer_over, const PointerInput& pointer);
InteractionStep step_interaction(Interaction previous, const Rect& node, const PointerInput& pointer);

// Writes `next.state` into `stored` only when it changed; returns whether it did.
inline bool apply_interaction(Interaction& stored, const InteractionStep& next) {
  if (!next.changed) return false;
  stored = next.state;
  return true;
}

const char* to_string(Interaction interaction);

}  // namespace engine::ui
