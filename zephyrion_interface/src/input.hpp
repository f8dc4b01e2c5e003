#pragma once
// The game's input actions and the input maps shared between subsystems.
//
// `MenuAction` drives the menus, pause and reset; `PlayerAction` flies a ship
// and fires its two ability slots. Both are read from the bindings file by
// their variant names (the Enum bindings below, in declaration order).
// `InputsResource` holds the three maps built once from that file; readers
// take copies (bound to a gamepad where a player uses one). `MainMenuExplorer`
// marks the one shared menu-input entity; `MenuExplorer` a player's own
// menu-input entity in character selection.

#include "engine/input/input_map.hpp"
#include "engine/ron/binding.hpp"

#include <cstdint>
#include <string_view>

namespace zephyrion_interface::input {

enum class MenuAction : std::uint8_t {
  Confirm,
  JoinKeyboard,
  JoinGamepad,
  Back,
  Reset,
  ExitPauseMenu,
  PauseGame,
  NavigateUpKeyboard,
  NavigateDownKeyboard,
  NavigateUpGamepad,
  NavigateDownGamepad,
  NavigateLeftKeyboard,
  NavigateRightKeyboard,
  NavigateLeftGamepad,
  NavigateRightGamepad,
  PlayerReadyKeyboard,
  PlayerReadyGamepad,
};

enum class PlayerAction : std::uint8_t {
  MoveUp,
  MoveDown,
  MoveLeft,
  MoveRight,
  SlotOneAbility,
  SlotTwoAbility,
};

std::string_view menu_action_name(MenuAction action);
std::string_view player_action_name(PlayerAction action);

struct InputsResource {
  engine::input::InputMap<MenuAction> menu;
  engine::input::InputMap<PlayerAction> player_keyboard;
  engine::input::InputMap<PlayerAction> player_gamepad;
};

// Marks the single shared menu-input entity.
struct MainMenuExplorer {};

// A player's own menu-input entity in character selection.
struct MenuExplorer {
  std::uint8_t player_idx = 0;
};

}  // namespace zephyrion_interface::input

template <>
struct engine::ron::Enum<zephyrion_interface::input::MenuAction> {
  using A = zephyrion_interface::input::MenuAction;
  static constexpr std::string_view name = "MenuAction";
  static constexpr Unit<A> variants[] = {
      {"Confirm", A::Confirm},
      {"JoinKeyboard", A::JoinKeyboard},
      {"JoinGamepad", A::JoinGamepad},
      {"Back", A::Back},
      {"Reset", A::Reset},
      {"ExitPauseMenu", A::ExitPauseMenu},
      {"PauseGame", A::PauseGame},
      {"NavigateUpKeyboard", A::NavigateUpKeyboard},
      {"NavigateDownKeyboard", A::NavigateDownKeyboard},
      {"NavigateUpGamepad", A::NavigateUpGamepad},
      {"NavigateDownGamepad", A::NavigateDownGamepad},
      {"NavigateLeftKeyboard", A::NavigateLeftKeyboard},
      {"NavigateRightKeyboard", A::NavigateRightKeyboard},
      {"NavigateLeftGamepad", A::NavigateLeftGamepad},
      {"NavigateRightGamepad", A::NavigateRightGamepad},
      {"PlayerReadyKeyboard", A::PlayerReadyKeyboard},
      {"PlayerReadyGamepad", A::PlayerReadyGamepad},
  };
};

template <>
struct engine::ron::Enum<zephyrion_interface::input::PlayerAction> {
  using A = zephyrion_interface::input::PlayerAction;
  static constexpr std::string_view name = "PlayerAction";
  static constexpr Unit<A> variants[] = {
      {"MoveUp", A::MoveUp},
      {"MoveDown", A::MoveDown},
      {"MoveLeft", A::MoveLeft},
      {"MoveRight", A::MoveRight},
      {"SlotOneAbility", A::SlotOneAbility},
      {"SlotTwoAbility", A::SlotTwoAbility},
  };
};
