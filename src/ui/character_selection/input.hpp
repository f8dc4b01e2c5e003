#pragma once
// Character selection input: joining, each joined player's own actions, the
// keyboard player's clicks, and the start of the run.
//
// player_join_system, each frame while the Join button exists and fewer than
// max_players are joined:
//   1. the keyboard joins when JoinKeyboard was just released on the shared
//      menu input (the one MainMenuExplorer);
//   2. it takes the oldest gamepad button change not taken yet (one per
//      frame, kept two frames); that pad joins when JoinGamepad was just
//      released on the shared menu input;
//   3. the keyboard joins when the Join button was pressed at this system's
//      last look and is hovered now (the mouse button let go over it);
// each device joins once. A join appends the player (device, Captain) to
// PlayersResource, sends CharacterSelectJoin and then PlayerJoinEvent with the
// new player's slot. Each step sees the joins made before it in the same run.
//
// keyboard_and_gamepad_input_system: every player's own menu-input entity
// (MenuExplorer s) turns its just-released actions into slot s's events, by
// the device of player s: NavigateLeft* -> CharacterSelectLeft(s),
// NavigateRight* -> CharacterSelectRight(s), PlayerReady* ->
// CharacterSelectReady(s), the Keyboard actions for a keyboard player, the
// Gamepad ones for a gamepad player; everything else is ignored.
//
// mouse_click_input_system: a left arrow, right arrow or Ready button of the
// keyboard player's own slot that was pressed at the last look and is hovered
// now sends its own action. The last looks are kept per button kind for slots
// 0 to 3; a keyboard player in a slot beyond that gets no clicks.
//
// check_players_ready_system: with at least one player joined and every
// joined slot's PlayerReadyNode ready, requests InitializeRun (every frame
// until the state changes).
//
// All remembered state lives as long as the program.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/ecs/ecs.hpp"
#include "engine/input/action_state.hpp"
#include "engine/input/devices.hpp"
#include "engine/ui/interaction.hpp"
#include "src/ui/character_selection/character_selection.hpp"
#include "zephyrion_interface/src/character_selection.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/input.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/ui.hpp"

namespace zephyrion::ui {

using MenuActions = engine::input::ActionState<zephyrion_interface::input::MenuAction>;

// The join system's memory: the Join button as last seen, and how far it has
// read the gamepad notifications.
struct PlayerJoinState {
  engine::ui::Interaction last_join_interaction = engine::ui::Interaction::None;
  std::size_t gamepad_cursor = 0;
};

// Last looks at the slot buttons: one table per kind (right, left, ready).
inline constexpr std::size_t kClickTableSlots = 4;
struct MouseClickTables {
  std::array<engine::ui::Interaction, kClickTableSlots> right{};
  std::array<engine::ui::Interaction, kClickTableSlots> left{};
  std::array<engine::ui::Interaction, kClickTableSlots> ready{};
};

// The slot event a joined player's released action stands for, if any.
std::optional<zephyrion_interface::ui::ButtonActionComponent> selection_action_for(
    zephyrion_interface::input::MenuAction action, bool gamepad_player, std::uint8_t slot);

// Copies this frame's gamepad button changes into their event queue.
void forward_gamepad_button_changes_system(engine::ecs::OptRes<engine::input::InputDevices> devices,
                                           engine::ecs::EventWriter<engine::input::GamepadButtonChange> changes);

void player_join_system(
    engine::ecs::Query<const zephyrion_interface::ui::ButtonActionComponent&, const engine::ui::Interaction&> buttons,
    engine::ecs::Query<const MenuActions&, engine::ecs::With<zephyrion_interface::input::MainMenuExplorer>> menu_input,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Res<engine::ecs::Events<engine::input::GamepadButtonChange>> gamepad_changes,
    engine::ecs::Local<PlayerJoinState> state,
    engine::ecs::ResMut<zephyrion_interface::player::PlayersResource> players,
    engine::ecs::EventWriter<zephyrion_interface::ui::ButtonActionComponent> actions,
    engine::ecs::EventWriter<zephyrion_interface::character_selection::PlayerJoinEvent> joins);

void keyboard_and_gamepad_input_system(
    engine::ecs::Query<const MenuActions&, const zephyrion_interface::input::MenuExplorer&> explorers,
    engine::ecs::Res<zephyrion_interface::player::PlayersResource> players,
    engine::ecs::EventWriter<zephyrion_interface::ui::ButtonActionComponent> actions);

void mouse_click_input_system(
    engine::ecs::Query<const zephyrion_interface::ui::ButtonActionComponent&, const engine::ui::Interaction&> buttons,
    engine::ecs::Res<zephyrion_interface::player::PlayersResource> players,
    engine::ecs::Local<MouseClickTables> tables,
    engine::ecs::EventWriter<zephyrion_interface::ui::ButtonActionComponent> actions);

void check_players_ready_system(
    engine::ecs::Res<zephyrion_interface::player::PlayersResource> players,
    engine::ecs::Query<const PlayerReadyNode&> ready_nodes,
    engine::ecs::ResMut<engine::ecs::NextState<zephyrion_interface::states::AppStates>> next_state);

}  // namespace zephyrion::ui
