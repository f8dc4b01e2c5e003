/*
 * Translates between button enums, their text names and SDL button numbers, separately for
 * gamepads and mice. Name lookups in both directions go through two constant tables whose
 * positions equal the enum values, so no other mapping exists to keep in step. The SDL conversions
 * are switches that catch the named buttons first and pass the remaining representable numbers
 * through as Other with the raw number attached.
 */
#include "engine/input/buttons.hpp"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_mouse.h>

#include <array>

namespace engine::input {
namespace {

// Indexed by the value of GamepadButtonType, so entries must follow the enum's order exactly: West
// is 3 in the enum and "West" sits at index 3. Swapping two entries would compile and silently
// rename both buttons.
constexpr std::array<std::string_view, 20> kGamepadNames{
    "South",         "East",   "North", "West",  "C",         "Z",          "LeftTrigger",
    "LeftTrigger2",  "RightTrigger",    "RightTrigger2",      "Select",     "Start",
    "Mode",          "LeftThumb",       "RightThumb",         "DPadUp",     "DPadDown",
    "DPadLeft",      "DPadRight",       "Other"};

constexpr std::array<std::string_view, 6> kMouseNames{"Left", "Right", "Middle", "Back", "Forward", "Other"};

// Linear, case-sensitive search that turns the matching index straight into the enum value.
// "Other" matches too, but yields only the type, without a button number.
template <class Enum, std::size_t N>
std::optional<Enum> find_name(const std::array<std::string_view, N>& names, std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<Enum>(i);
  }
  return std::nullopt;
}

}  // namespace

std::span<const std::string_view> gamepad_button_names() { return kGamepadNames; }

std::string_view gamepad_button_name(GamepadButtonType type) {
  const auto index = static_cast<std::size_t>(type);
  // An enum value cast from an arbitrary byte can lie past the table; it gets an empty view
  // instead of an out-of-bounds read.
  return index < kGamepadNames.size() ? kGamepadNames[index] : std::string_view{};
}

std::optional<GamepadButtonType> gamepad_button_from_name(std::string_view name) {
  return find_name<GamepadButtonType>(kGamepadNames, name);
}

std::optional<GamepadButton> gamepad_button_from_sdl(int sdl_button) {
  using T = GamepadButtonType;
  switch (sdl_button) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton(T::South);
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton(T::East);
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton(T::West);
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton(T::North);
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton(T::Select);
    case SDL_CONTROLLER_BUTTON_GUIDE: return GamepadButton(T::Mode);
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton(T::Start);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return GamepadButton(T::LeftThumb);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return GamepadButton(T::RightThumb);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton(T::LeftTrigger);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton(T::RightTrigger);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton(T::DPadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton(T::DPadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton(T::DPadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton(T::DPadRight);
    default: break;
  }
  // Must precede the narrowing cast, where 256 would wrap to 0. SDL's invalid button, -1, ends
  // here, while 15 becomes Other(15).
  if (sdl_button < 0 || sdl_button > 255) return std::nullopt;
  return GamepadButton::make_other(static_cast<std::uint8_t>(sdl_button));
}

std::span<const std::string_view> mouse_button_names() { return kMouseNames; }

std::string_view mouse_button_name(MouseButtonType type) {
  const auto index = static_cast<std::size_t>(type);
  return index < kMouseNames.size() ? kMouseNames[index] : std::string_view{};
}

std::optional<MouseButtonType> mouse_button_from_name(std::string_view name) {
  return find_name<MouseButtonType>(kMouseNames, name);
}

std::optional<MouseButton> mouse_button_from_sdl(int sdl_button) {
  using T = MouseButtonType;
  switch (sdl_button) {
    case SDL_BUTTON_LEFT: return MouseButton(T::Left);
    case SDL_BUTTON_MIDDLE: return MouseButton(T::Middle);
    case SDL_BUTTON_RIGHT: return MouseButton(T::Right);
    case SDL_BUTTON_X1: return MouseButton(T::Back);
    case SDL_BUTTON_X2: return MouseButton(T::Forward);
    default: break;
  }
  // SDL numbers mouse buttons from 1, so 0 is no button. 6 becomes Other(6); 65536 is refused
  // because it would wrap to 0 in 16 bits.
  if (sdl_button <= 0 || sdl_button > 65535) return std::nullopt;
  return MouseButton::make_other(static_cast<std::uint16_t>(sdl_button));
}

}  // namespace engine::input
