#pragma once
// InputDevices: a snapshot of every input device for one frame — keyboard
// (physical keys), mouse buttons and the connected gamepads — plus what
// happened to the gamepads during the frame (button changes in order, with the
// pad's id; connections and disconnections).
//
// The SDL sampler (sampler.hpp) fills it from events; tests and tools can fill
// it by hand with the same calls. Call `begin_frame` once before each frame's
// events. Buttons of a gamepad that is not connected are never held: a pad
// unplugged mid-game just stops pressing anything. A button event for a pad
// that was never announced connects it.

#include "engine/input/button_input.hpp"
#include "engine/input/buttons.hpp"
#include "engine/input/key_code.hpp"

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace engine::input {

// SDL's joystick instance id: unique for a device for as long as the program runs.
struct GamepadId {
  std::int32_t id = 0;
  friend auto operator<=>(const GamepadId&, const GamepadId&) = default;
};

struct GamepadButtonChange {
  GamepadId gamepad;
  GamepadButton button;
  bool pressed = false;  // false: released
  friend bool operator==(const GamepadButtonChange&, const GamepadButtonChange&) = default;
};

struct GamepadConnection {
  GamepadId gamepad;
  bool connected = false;  // false: disconnected
  friend bool operator==(const GamepadConnection&, const GamepadConnection&) = default;
};

class InputDevices {
 public:
  ButtonInput<PhysicalKey> keyboard;
  ButtonInput<MouseButton> mouse;

  // Forget the per-frame marks and notifications; held buttons stay held.
  void begin_frame();

  void connect_gamepad(GamepadId pad);
  // Drops the pad and its held buttons. Unknown pads are ignored.
  void disconnect_gamepad(GamepadId pad);
  void press_gamepad_button(GamepadId pad, GamepadButton button);
  void release_gamepad_button(GamepadId pad, GamepadButton button);

  bool gamepad_connected(GamepadId pad) const { return gamepads_.contains(pad); }
  // Connected pads in id order.
  std::vector<GamepadId> gamepads() const;
  // The buttons of one pad; nullptr when it is not connected.
  const ButtonInput<GamepadButton>* gamepad(GamepadId pad) const;
  // Whether `button` is active (held or pressed this frame) on `pad`, or on
  // any connected pad when `pad` is empty.
  bool gamepad_button_active(std::optional<GamepadId> pad, GamepadButton button) const;

  const std::vector<GamepadButtonChange>& gamepad_button_changes() const { return button_changes_; }
  const std::vector<GamepadConnection>& gamepad_connections() const { return connections_; }

 private:
  std::map<GamepadId, ButtonInput<GamepadButton>> gamepads_;
  std::vector<GamepadButtonChange> button_changes_;
  std::vector<GamepadConnection> connections_;
};

}  // namespace engine::input
