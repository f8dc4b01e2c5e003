/*
 * Advances a button's state in steps, release first and pointer position second, then reports
 * whether the end differs from the start.
 */
#include "engine/ui/interaction.hpp"

namespace engine::ui {

InteractionStep step_interaction(Interaction previous, bool pointer_over, const PointerInput& pointer) {
  Interaction state = previous;
  // Must run first: a release over the button goes from Pressed to None here, then to Hovered
  // below.
  if (state == Interaction::Pressed && (pointer.just_released || !pointer.down)) state = Interaction::None;

  if (!pointer.position) {
    state = Interaction::None;
  } else if (pointer_over) {
    if (pointer.just_pressed) {
      state = Interaction::Pressed;
    } else if (state == Interaction::None) {
      state = Interaction::Hovered;
    }
  } else if (state == Interaction::Hovered) {
    state = Interaction::None;
  }
  // Compares with the input, not the intermediate value: release and new press over a Pressed
  // button in one frame report no change.
  return {state, state != previous};
}

InteractionStep step_interaction(Interaction previous, const Rect& node, const PointerInput& pointer) {
  const bool over = pointer.position && node.contains(*pointer.position);
  return step_interaction(previous, over, pointer);
}

const char* to_string(Interaction interaction) {
  switch (interaction) {
    case Interaction::None:
      return "None";
    case Interaction::Hovered:
      return "Hovered";
    case Interaction::Pressed:
      return "Pressed";
  }
  return "?";
}

}  // namespace engine::ui
