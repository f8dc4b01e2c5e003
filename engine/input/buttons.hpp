#pragma once
// Gamepad and mouse buttons as input maps and device snapshots name them.
//
// `GamepadButton`: 19 named buttons in a fixed order plus `Other(n)` (n is an
// unsigned 8-bit button number) for a button outside the named set.
// `MouseButton`: Left, Right, Middle, Back, Forward plus `Other(n)` (16-bit).
// The name tables list the forms in declaration order, `Other` last.
//
// SDL conversion: the game-controller buttons map to the named buttons by
// position (A = South, B = East, X = West, Y = North, shoulders = LeftTrigger /
// RightTrigger, analogue triggers = LeftTrigger2 / RightTrigger2, Back =
// Select, Guide = Mode); SDL's extra buttons (misc, paddles, touchpad) become
// Other(SDL button number). C and Z have no SDL counterpart. Mouse buttons 1..5
// are Left, Middle, Right, Back (X1), Forward (X2); higher ones Other(n).

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace engine::input {

enum class GamepadButtonType : std::uint8_t {
  South,
  East,
  North,
  West,
  C,
  Z,
  LeftTrigger,
  LeftTrigger2,
  RightTrigger,
  RightTrigger2,
  Select,
  Start,
  Mode,
  LeftThumb,
  RightThumb,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Other,
};

struct GamepadButton {
  GamepadButtonType type = GamepadButtonType::South;
  std::uint8_t other = 0;  // the button number of Other; 0 for named buttons

  constexpr GamepadButton() = default;
  constexpr GamepadButton(GamepadButtonType button) : type(button) {}  // NOLINT: implicit on purpose
  static constexpr GamepadButton make_other(std::uint8_t number) {
    GamepadButton button(GamepadButtonType::Other);
    button.other = number;
    return button;
  }
  friend auto operator<=>(const GamepadButton&, const GamepadButton&) = default;
};

// The 20 gamepad button forms in declaration order (`Other` last).
std::span<const std::string_view> gamepad_button_names();
std::string_view gamepad_button_name(GamepadButtonType type);
std::optional<GamepadButtonType> gamepad_button_from_name(std::string_view name);
// An SDL_GameControllerButton value; std::nullopt for invalid values.
std::optional<GamepadButton> gamepad_button_from_sdl(int sdl_button);

enum class MouseButtonType : std::uint8_t { Left, Right, Middle, Back, Forward, Other };

struct MouseButton {
  MouseButtonType type = MouseButtonType::Left;
  std::uint16_t other = 0;  // the button number of Other; 0 for named buttons

  constexpr MouseButton() = default;
  constexpr MouseButton(MouseButtonType button) : type(button) {}  // NOLINT: implicit on purpose
  static constexpr MouseButton make_other(std::uint16_t number) {
    MouseButton button(MouseButtonType::Other);
    button.other = number;
    return button;
  }
  friend auto operator<=>(const MouseButton&, const MouseButton&) = default;
};

// The 6 mouse button forms in declaration order (`Other` last).
std::span<const std::string_view> mouse_button_names();
std::string_view mouse_button_name(MouseButtonType type);
std::optional<MouseButtonType> mouse_button_from_name(std::string_view name);
// An SDL mouse button number (SDL_BUTTON_LEFT = 1 ...); std::nullopt for 0.
std::optional<MouseButton> mouse_button_from_sdl(int sdl_button);

}  // namespace engine::input
