/*
 * Turns raw input into joins, slot events and finally the request to start the run. Joining
 * appends to the shared player list, and a player's position in that list is the slot number the
 * other systems use to tell whose device an action belongs to. Mouse clicks are recognised by
 * comparing a button's interaction with the one remembered from the previous look, so the
 * remembered value has to be updated after the comparison. Once every joined slot is ready, the
 * last system asks for the next state.
 */
#include "src/ui/character_selection/input.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace zephyrion::ui {

using engine::ui::Interaction;
using zephyrion_interface::character::CharacterType;
using zephyrion_interface::character_selection::PlayerJoinEvent;
using zephyrion_interface::input::MenuAction;
using zephyrion_interface::player::PlayerData;
using zephyrion_interface::player::PlayerInput;
using zephyrion_interface::ui::ButtonAction;
using zephyrion_interface::ui::ButtonActionComponent;

namespace {

bool in_use(const std::vector<PlayerInput>& used, const PlayerInput& input) {
  return std::find(used.begin(), used.end(), input) != used.end();
}

}  // namespace

// Checks each action against the kind of device that owns the slot. For example,
// NavigateLeftGamepad for slot 2 gives a left event when player 2 uses a gamepad and nothing when
// that player uses the keyboard.
std::optional<ButtonActionComponent> selection_action_for(MenuAction action, bool gamepad_player, std::uint8_t slot) {
  switch (action) {
    case MenuAction::NavigateLeftGamepad:
      if (gamepad_player) return ButtonActionComponent::character_select_left(slot);
      break;
    case MenuAction::NavigateRightGamepad:
      if (gamepad_player) return ButtonActionComponent::character_select_right(slot);
      break;
    case MenuAction::PlayerReadyGamepad:
      if (gamepad_player) return ButtonActionComponent::character_select_ready(slot);
      break;
    case MenuAction::NavigateLeftKeyboard:
      if (!gamepad_player) return ButtonActionComponent::character_select_left(slot);
      break;
    case MenuAction::NavigateRightKeyboard:
      if (!gamepad_player) return ButtonActionComponent::character_select_right(slot);
      break;
    case MenuAction::PlayerReadyKeyboard:
      if (!gamepad_player) return ButtonActionComponent::character_select_ready(slot);
      break;
    default: break;
  }
  return std::nullopt;
}

void forward_gamepad_button_changes_system(engine::ecs::OptRes<engine::input::InputDevices> devices,
                                           engine::ecs::EventWriter<engine::input::GamepadButtonChange> changes) {
  // The device resource is optional; without it there is nothing to forward and the queue stays as
  // it is.
  if (!devices) return;
  for (const auto& change : devices->gamepad_button_changes()) changes.send(change);
}

// Uses the Join button both as a click target and as a gate: keyboard and gamepad joins are
// refused as well while the button doesn't exist.
void player_join_system(
    engine::ecs::Query<const ButtonActionComponent&, const Interaction&> buttons,
    engine::ecs::Query<const MenuActions&, engine::ecs::With<zephyrion_interface::input::MainMenuExplorer>> menu_input,
    engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
    engine::ecs::Res<engine::ecs::Events<engine::input::GamepadButtonChange>> gamepad_changes,
    engine::ecs::Local<PlayerJoinState> state, engine::ecs::ResMut<zephyrion_interface::player::PlayersResource> players,
    engine::ecs::EventWriter<ButtonActionComponent> actions, engine::ecs::EventWriter<PlayerJoinEvent> joins) {
  std::optional<Interaction> join_button;
  for (auto [action, interaction] : buttons) {
    if (action == ButtonActionComponent(ButtonAction::CharacterSelectJoin)) {
      join_button = interaction;
      break;
    }
  }
  // This return and the one for a full lobby leave the remembered interaction and the gamepad
  // cursor untouched.
  if (!join_button) return;

  const std::size_t max_players = parameters->max_players;
  // Fetches the used inputs afresh on each call so that a join made moments ago counts. With 4
  // places and 3 taken, a keyboard join fills the last one and a gamepad released in the same
  // frame is refused.
  const auto can_join = [&](const PlayerInput& input) {
    const auto used = players->get_used_inputs();
    return used.size() < max_players && !in_use(used, input);
  };
  // The player must be appended before the event is built, because the slot is the new size minus
  // one: the third player makes the size 3 and gets slot 2.
  const auto join = [&](const PlayerInput& input) {
    players->player_data.emplace_back(PlayerData{input, CharacterType::Captain});
    actions.send(ButtonActionComponent(ButtonAction::CharacterSelectJoin));
    joins.send(PlayerJoinEvent{static_cast<std::uint8_t>(players->player_data.size() - 1), input});
  };

  if (players->get_used_inputs().size() >= max_players) return;

  // Without a shared menu input only the key and gamepad joins are skipped; the click check
  // further down still runs.
  if (auto menu = menu_input.single()) {
    const MenuActions& shared = *menu.value;
    if (shared.just_released(MenuAction::JoinKeyboard) && can_join(PlayerInput::keyboard())) {
      join(PlayerInput::keyboard());
    }

    // One notification per run, oldest first.
    std::size_t cursor = state->gamepad_cursor;
    std::optional<engine::input::GamepadButtonChange> oldest;
    // Reads through a copy of the cursor, so looking at the whole queue doesn't mark the later
    // notifications as taken.
    gamepad_changes->read_from(cursor, [&](const engine::input::GamepadButtonChange& change) {
      if (!oldest) oldest = change;
    });
    if (oldest) {
      // Steps just past the notification taken, even if entries before it have already been
      // dropped. With the cursor at 5 and the oldest kept id 8, it becomes 9; with the cursor at 8
      // and the oldest id 6, it also becomes 9.
      state->gamepad_cursor = std::max(state->gamepad_cursor, gamepad_changes->oldest_id()) + 1;
      const PlayerInput pad = PlayerInput::gamepad(static_cast<std::uint64_t>(oldest->gamepad.id));
      // The notification only tells which pad it was; the release itself comes from the shared
      // input. It is used up whether or not a join follows.
      if (shared.just_released(MenuAction::JoinGamepad) && can_join(pad)) join(pad);
    }
  }

  // Going from Pressed to None, by dragging off the button, joins nobody. A click joins the
  // keyboard device, so the check also stops a second join when the join key was released in this
  // same frame.
  if (*join_button == Interaction::Hovered && state->last_join_interaction == Interaction::Pressed &&
      can_join(PlayerInput::keyboard())) {
    join(PlayerInput::keyboard());
  }
  state->last_join_interaction = *join_button;
}

void keyboard_and_gamepad_input_system(
    engine::ecs::Query<const MenuActions&, const zephyrion_interface::input::MenuExplorer&> explorers,
    engine::ecs::Res<zephyrion_interface::player::PlayersResource> players,
    engine::ecs::EventWriter<ButtonActionComponent> actions) {
  const auto used = players->get_used_inputs();
  for (auto [state, explorer] : explorers) {
    const std::uint8_t slot = explorer.player_idx;
    // The bounds check comes first because an explorer's index may lie past the joined players;
    // such a slot is handled as a keyboard one.
    const bool gamepad_player = slot < used.size() && used[slot].is_gamepad();
    for (const MenuAction action : state.get_just_released()) {
      if (const auto event = selection_action_for(action, gamepad_player, slot)) actions.send(*event);
    }
  }
}

void mouse_click_input_system(engine::ecs::Query<const ButtonActionComponent&, const Interaction&> buttons,
                              engine::ecs::Res<zephyrion_interface::player::PlayersResource> players,
                              engine::ecs::Local<MouseClickTables> tables,
                              engine::ecs::EventWriter<ButtonActionComponent> actions) {
  const auto used = players->get_used_inputs();
  const auto keyboard = std::find(used.begin(), used.end(), PlayerInput::keyboard());
  if (keyboard == used.end()) return;
  // The position in the used inputs serves as the slot number, which relies on that list being in
  // joining order.
  const std::size_t slot = static_cast<std::size_t>(keyboard - used.begin());
  // Guards the fixed-size tables indexed below.
  if (slot >= kClickTableSlots) return;
  for (auto [action, interaction] : buttons) {
    // The kind is tested first, so the slot number is compared only for actions that carry one.
    if (!zephyrion_interface::ui::has_player_slot(action.kind) || action.player_slot != slot) continue;
    // A reference, so the assignments below write into the tables. Any slot action other than left
    // or right lands in the ready table.
    Interaction& last = action.kind == ButtonAction::CharacterSelectRight  ? tables->right[slot]
                        : action.kind == ButtonAction::CharacterSelectLeft ? tables->left[slot]
                                                                           : tables->ready[slot];
    if (interaction == Interaction::Hovered) {
      // Must come before the overwrite below. Pressed then Hovered sends once; on the next look
      // the remembered value is Hovered, so nothing is repeated.
      if (last == Interaction::Pressed) actions.send(action);
      last = Interaction::Hovered;
    } else {
      last = interaction;
    }
  }
}

void check_players_ready_system(
    engine::ecs::Res<zephyrion_interface::player::PlayersResource> players,
    engine::ecs::Query<const PlayerReadyNode&> ready_nodes,
    engine::ecs::ResMut<engine::ecs::NextState<zephyrion_interface::states::AppStates>> next_state) {
  const std::size_t joined = players->player_data.size();
  // With nobody joined, no node could hold the start back and the run would begin at once.
  if (joined == 0) return;
  for (const PlayerReadyNode& node : ready_nodes) {
    // One unready joined slot is enough to wait. With 2 players joined, nodes 2 and 3 are ignored
    // whatever their flag.
    if (node.player_idx < joined && !node.is_ready) return;
  }
  next_state->set(zephyrion_interface::states::AppStates::InitializeRun);
}

}  // namespace zephyrion::ui
