#pragma once
// Main-menu button selection: pointer hover, up/down menu actions, click and
// confirm.
//
// main_menu_button_selection_and_click_system runs every frame in MainMenu.
// Its MainMenuUIState (the selected index 0..3 and what selected it) lives as
// long as the program, also across visits of the menu. Each frame:
//   - hovered: the action of the first hovered button; direction: the first
//     navigate-up or navigate-down action just pressed on the one
//     MainMenuExplorer entity; confirmed: the selected button's action when
//     Confirm was just released there; clicked: the first button whose
//     Interaction just became Pressed;
//   - next_main_menu_state gives the new selection (table below);
//   - selection_sound: ButtonSelect when the selection appears or moves,
//     ButtonRelease when it goes, nothing for a change of cause alone;
//   - activation (the click, else the confirm) sends the action event and
//     then ButtonConfirm; at most one per frame;
//   - a direction read this frame is logged at info level;
//   - every button's image shows frame 1 with top padding 8.5 % when it is
//     the selected one, else frame 0 with 5 % ("Childless main menu button"
//     / "Button sprite sheet not found" are logged for a malformed button,
//     which is skipped).
// Not exactly one MainMenuExplorer: no direction and no confirm; the pointer
// still works.
//
// next_main_menu_state, with d = -1 for up and +1 for down, wrapping modulo 4:
//   hovered main-menu action k          -> (k, MouseOver)
//   hovered other action                -> none
//   nothing hovered, no direction       -> kept only when made by UpDownInputs
//   nothing hovered, direction, none    -> (0, UpDownInputs)
//   nothing hovered, direction, (i, _)  -> (i + d, UpDownInputs)

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ecs/ecs.hpp"
#include "engine/input/action_state.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/interaction.hpp"
#include "engine/ui/style.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/input.hpp"
#include "zephyrion_interface/src/ui.hpp"

namespace zephyrion::ui {

using zephyrion_interface::ui::ButtonAction;
using zephyrion_interface::ui::ButtonActionComponent;

enum class MainMenuSelectionCause : std::uint8_t { MouseOver, UpDownInputs };

enum class MenuDirection : std::uint8_t { Up, Down };

inline constexpr std::array<ButtonAction, 4> MAIN_MENU_BUTTON_ORDER = {
    ButtonAction::EnterCharacterSelection,
    ButtonAction::EnterOptions,
    ButtonAction::EnterCompendium,
    ButtonAction::QuitGame,
};

struct MainMenuUIState {
  std::optional<std::pair<std::int16_t, MainMenuSelectionCause>> current_selected_button_and_cause;
  friend bool operator==(const MainMenuUIState&, const MainMenuUIState&) = default;
};

// Index of `action` in MAIN_MENU_BUTTON_ORDER, if it is there.
std::optional<std::int16_t> main_menu_index(const ButtonActionComponent& action);
// The action at a selected index (taken modulo 4).
ButtonAction main_menu_action_at(std::int16_t index);

MainMenuUIState next_main_menu_state(std::optional<ButtonActionComponent> hovered,
                                     std::optional<MenuDirection> direction, const MainMenuUIState& old);
std::optional<zephyrion_interface::audio::SoundEffectKind> selection_sound(const MainMenuUIState& old,
                                                                           const MainMenuUIState& next);
// The first navigate-up or navigate-down action in `just_pressed`.
std::optional<MenuDirection> menu_direction(const std::vector<zephyrion_interface::input::MenuAction>& just_pressed);

// Debug forms for the log: "Some(2)" / "None", "Some((2, UpDownInputs))".
std::string debug_string(const MainMenuUIState& state);

void main_menu_button_selection_and_click_system(
    engine::ecs::Query<const ButtonActionComponent&, engine::ecs::Opt<engine::ecs::Children>> buttons,
    engine::ecs::Query<const ButtonActionComponent&, const engine::ui::Interaction&> interactions,
    engine::ecs::Query<const ButtonActionComponent&, const engine::ui::Interaction&,
                       engine::ecs::Changed<engine::ui::Interaction>>
        changed_interactions,
    engine::ecs::Query<const engine::input::ActionState<zephyrion_interface::input::MenuAction>&,
                       engine::ecs::With<zephyrion_interface::input::MainMenuExplorer>>
        menu_input,
    engine::ecs::Query<engine::ecs::Mut<engine::render::TextureAtlas>, engine::ecs::Mut<engine::ui::Style>> images,
    engine::ecs::Local<MainMenuUIState> state,
    engine::ecs::EventWriter<zephyrion_interface::audio::PlaySoundEffectEvent> sounds,
    engine::ecs::EventWriter<ButtonActionComponent> activations);

}  // namespace zephyrion::ui
