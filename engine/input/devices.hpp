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
#include <string>
#include <vector>

namespace engine::input {

// SDL's joystick instance id: unique for a device for as long as the program runs.
struct GamepadId {
  std::int32_t id = 0;
  friend auto operator<=>(const GamepadId&, const GamepadId&) = default;
};

// What SDL tells of a pad that stays the same when the pad is unplugged and
// plugged back in (its instance id does not): the GUID (bus, vendor, product,
// version and a hash of the name, so two pads of one model share it) and the
// serial number, which only some devices report. SDL's player index is not
// part of it: SDL hands a pad plugged back in the lowest free index, not the
// one it had.
struct GamepadIdentity {
  std::string guid;
  std::string serial;  // empty: not reported
  friend bool operator==(const GamepadIdentity&, const GamepadIdentity&) = default;
};
// Whether two pads can be one device: the same non-empty GUID and, when both
// report a serial, the same serial.
bool same_device(const GamepadIdentity& a, const GamepadIdentity& b);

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

  // Connects `pad`; its identity is kept for the rest of the program run,
  // also once the pad is gone. A pad already connected keeps its identity.
  void connect_gamepad(GamepadId pad, GamepadIdentity identity = {});
  // Drops the pad and its held buttons. Unknown pads are ignored.
  void disconnect_gamepad(GamepadId pad);
  void press_gamepad_button(GamepadId pad, GamepadButton button);
  void release_gamepad_button(GamepadId pad, GamepadButton button);

  bool gamepad_connected(GamepadId pad) const { return gamepads_.contains(pad); }
  // Connected pads in id order.
  std::vector<GamepadId> gamepads() const;
  // The identity `pad` was connected with (it may be gone since); nullptr for
  // a pad never connected, or connected without one (by a button event).
  const GamepadIdentity* gamepad_identity(GamepadId pad) const;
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
  std::map<GamepadId, GamepadIdentity> identities_;
};

}  // namespace engine::input
