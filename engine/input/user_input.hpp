#pragma once
// UserInput: one single input an action can be bound to — a physical key, a
// mouse button or a gamepad button. No chords, axes or modifiers.

#include "engine/input/buttons.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/key_code.hpp"

#include <optional>
#include <string>
#include <variant>

namespace engine::input {

using UserInput = std::variant<PhysicalKey, MouseButton, GamepadButton>;

// Whether the input is active in this frame (held, or pressed during it).
// Gamepad buttons count on `pad` only, or on any connected pad when `pad` is
// empty.
bool input_active(const UserInput& input, const InputDevices& devices, std::optional<GamepadId> pad);

// A readable form for logs and test failures, e.g. "key KeyW", "gamepad Other(5)".
std::string describe(const UserInput& input);

}  // namespace engine::input
