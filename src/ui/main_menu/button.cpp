/*
 * Drives the main menu's selection from pointer and menu actions, and plays its sounds and
 * activates buttons. The rules are in small functions without side effects, while the system
 * gathers input, calls them, sends events and redraws the buttons. It works from a copy of the
 * previous selection and stores the new one only at the end, so every step of a frame sees the
 * same old state.
 */
#include "src/ui/main_menu/button.hpp"

#include <spdlog/spdlog.h>

namespace zephyrion::ui {

using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::input::MenuAction;

namespace {

// Signed, so that a negative index keeps its sign in the remainder, which wrap relies on.
constexpr std::int16_t kButtons = static_cast<std::int16_t>(MAIN_MENU_BUTTON_ORDER.size());

// In C++ the remainder of a negative number is negative or zero, hence the correction: -1 gives -1
// and becomes 3, while 4 gives 0.
std::int16_t wrap(int index) {
  const int m = index % kButtons;
  return static_cast<std::int16_t>(m < 0 ? m + kButtons : m);
}

const char* cause_name(MainMenuSelectionCause cause) {
  return cause == MainMenuSelectionCause::MouseOver ? "MouseOver" : "UpDownInputs";
}

}  // namespace

std::optional<std::int16_t> main_menu_index(const ButtonActionComponent& action) {
  for (std::size_t i = 0; i < MAIN_MENU_BUTTON_ORDER.size(); ++i) {
    if (ButtonActionComponent(MAIN_MENU_BUTTON_ORDER[i]) == action) return static_cast<std::int16_t>(i);
  }
  return std::nullopt;
}

ButtonAction main_menu_action_at(std::int16_t index) { return MAIN_MENU_BUTTON_ORDER[wrap(index)]; }

// The pointer is considered first, so a direction pressed while a button is hovered has no effect
// on the selection. With nothing hovered, Down at index 3 wraps to 0 and Up at 0 wraps to 3.
MainMenuUIState next_main_menu_state(std::optional<ButtonActionComponent> hovered,
                                     std::optional<MenuDirection> direction, const MainMenuUIState& old) {
  if (hovered) {
    const auto k = main_menu_index(*hovered);
    if (!k) return {};
    return {std::pair{*k, MainMenuSelectionCause::MouseOver}};
  }
  const auto& current = old.current_selected_button_and_cause;
  if (!direction) {
    if (current && current->second == MainMenuSelectionCause::UpDownInputs) return old;
    return {};
  }
  if (!current) return {std::pair{std::int16_t{0}, MainMenuSelectionCause::UpDownInputs}};
  const int d = *direction == MenuDirection::Up ? -1 : 1;
  return {std::pair{wrap(current->first + d), MainMenuSelectionCause::UpDownInputs}};
}

std::optional<SoundEffectKind> selection_sound(const MainMenuUIState& old, const MainMenuUIState& next) {
  const auto& a = old.current_selected_button_and_cause;
  const auto& b = next.current_selected_button_and_cause;
  if (!a && b) return SoundEffectKind::ButtonSelect;
  // Only the indices are compared: hovering the button that the arrows had already selected
  // changes the cause but stays silent.
  if (a && b && a->first != b->first) return SoundEffectKind::ButtonSelect;
  if (a && !b) return SoundEffectKind::ButtonRelease;
  return std::nullopt;
}

// The order of the vector decides: when up and down arrive in the same frame, the earlier entry
// wins and the other is dropped.
std::optional<MenuDirection> menu_direction(const std::vector<MenuAction>& just_pressed) {
  for (MenuAction a : just_pressed) {
    if (a == MenuAction::NavigateUpKeyboard || a == MenuAction::NavigateUpGamepad) return MenuDirection::Up;
    if (a == MenuAction::NavigateDownKeyboard || a == MenuAction::NavigateDownGamepad) return MenuDirection::Down;
  }
  return std::nullopt;
}

std::string debug_string(const MainMenuUIState& state) {
  const auto& s = state.current_selected_button_and_cause;
  if (!s) return "None";
  return "Some((" + std::to_string(s->first) + ", " + cause_name(s->second) + "))";
}

void main_menu_button_selection_and_click_system(
    engine::ecs::Query<const ButtonActionComponent&, engine::ecs::Opt<engine::ecs::Children>> buttons,
    engine::ecs::Query<const ButtonActionComponent&, const engine::ui::Interaction&> interactions,
    engine::ecs::Query<const ButtonActionComponent&, const engine::ui::Interaction&,
                       engine::ecs::Changed<engine::ui::Interaction>>
        changed_interactions,
    engine::ecs::Query<const engine::input::ActionState<MenuAction>&,
                       engine::ecs::With<zephyrion_interface::input::MainMenuExplorer>>
        menu_input,
    engine::ecs::Query<engine::ecs::Mut<engine::render::TextureAtlas>, engine::ecs::Mut<engine::ui::Style>> images,
    engine::ecs::Local<MainMenuUIState> state,
    engine::ecs::EventWriter<PlaySoundEffectEvent> sounds,
    engine::ecs::EventWriter<ButtonActionComponent> activations) {
  const MainMenuUIState old = *state;

  std::optional<ButtonActionComponent> hovered;
  for (auto [action, interaction] : interactions) {
    if (interaction == engine::ui::Interaction::Hovered) {
      hovered = action;
      break;
    }
  }

  std::optional<MenuDirection> direction;
  std::optional<ButtonActionComponent> confirmed;
  if (auto input = menu_input.single()) {
    const auto& actions = *input.value;
    direction = menu_direction(actions.get_just_pressed());
    // Confirm applies to the selection from before this frame's input, so a direction read in the
    // same frame cannot redirect it to the next button. Without a selection, the release is
    // ignored.
    if (old.current_selected_button_and_cause && actions.just_released(MenuAction::Confirm)) {
      confirmed = ButtonActionComponent(main_menu_action_at(old.current_selected_button_and_cause->first));
    }
  }

  std::optional<ButtonActionComponent> clicked;
  // Looks only at interactions that have just changed, so holding a button down does not activate
  // it again each frame.
  for (auto [action, interaction] : changed_interactions) {
    if (interaction == engine::ui::Interaction::Pressed) {
      clicked = action;
      break;
    }
  }

  const MainMenuUIState next = next_main_menu_state(hovered, direction, old);

  // Sent before any activation, so a frame that both moves the selection and activates a button
  // queues the selection sound first.
  if (const auto sound = selection_sound(old, next)) sounds.send(PlaySoundEffectEvent{*sound});

  // A click takes precedence over a confirm, even when they name different buttons.
  if (const auto activated = clicked ? clicked : confirmed) {
    activations.send(*activated);
    sounds.send(PlaySoundEffectEvent{SoundEffectKind::ButtonConfirm});
  }

  if (direction) {
    const auto& cur = old.current_selected_button_and_cause;
    const auto& nxt = next.current_selected_button_and_cause;
    spdlog::info("Arrows: {}, current_idx: {}      next_idx: {}, next_buttonState: {}",
                 *direction == MenuDirection::Up, cur ? "Some(" + std::to_string(cur->first) + ")" : "None",
                 debug_string(next),
                 nxt ? "Some(" + zephyrion_interface::ui::debug_string(main_menu_action_at(nxt->first)) + ")" : "None");
  }

  const auto& selected = next.current_selected_button_and_cause;
  for (auto [action, children] : buttons) {
    if (children == nullptr || children->entities.empty()) {
      spdlog::error("Childless main menu button");
      continue;
    }
    // The sprite has to be the button's first child and carry both a TextureAtlas and a Style;
    // otherwise the button is logged and left undrawn while the others continue.
    auto image = images.get(children->entities.front());
    if (!image) {
      spdlog::error("Button sprite sheet not found");
      continue;
    }
    auto& [atlas, style] = *image;
    // The index is turned back into an action for the comparison, because the query's order need
    // not match MAIN_MENU_BUTTON_ORDER.
    const bool is_selected = selected && action == ButtonActionComponent(main_menu_action_at(selected->first));
    atlas->index = is_selected ? 1 : 0;
    style->padding = {engine::ui::Px(0), engine::ui::Px(0), engine::ui::Percent(is_selected ? 8.5f : 5.0f),
                      engine::ui::Px(0)};
  }

  *state = next;
}

}  // namespace zephyrion::ui
