/*
 * Applies press, release and connection calls to the held state of each pad and logs every real
 * change for the current frame. An entry in gamepads_ is what makes a pad connected; identities_
 * is separate and outlives it. begin_frame empties the logs, so they must be read before the next
 * frame starts.
 */
#include "engine/input/devices.hpp"

#include <utility>

namespace engine::input {

void InputDevices::begin_frame() {
  keyboard.begin_frame();
  mouse.begin_frame();
  for (auto& [id, buttons] : gamepads_) buttons.begin_frame();
  button_changes_.clear();
  connections_.clear();
}

bool same_device(const GamepadIdentity& a, const GamepadIdentity& b) {
  // Two empty GUIDs do not match, since neither pad is known.
  if (a.guid.empty() || a.guid != b.guid) return false;
  // A missing serial matches any, so the relation is not transitive: serials "1" and "2" both
  // match an empty one but not each other.
  return a.serial.empty() || b.serial.empty() || a.serial == b.serial;
}

void InputDevices::connect_gamepad(GamepadId pad, GamepadIdentity identity) {
  // A repeated announcement stops here, so it logs no second connection.
  if (!gamepads_.try_emplace(pad).second) return;
  connections_.push_back({pad, true});
  if (!identity.guid.empty()) identities_.insert_or_assign(pad, std::move(identity));
}

const GamepadIdentity* InputDevices::gamepad_identity(GamepadId pad) const {
  const auto found = identities_.find(pad);
  return found == identities_.end() ? nullptr : &found->second;
}

void InputDevices::disconnect_gamepad(GamepadId pad) {
  // Buttons held at this moment vanish without release entries in button_changes_; only the
  // connection log tells of it.
  if (gamepads_.erase(pad) > 0) connections_.push_back({pad, false});
}

void InputDevices::press_gamepad_button(GamepadId pad, GamepadButton button) {
  connect_gamepad(pad);
  auto& buttons = gamepads_[pad];
  // Repeated presses of a held button log nothing.
  if (!buttons.pressed(button)) {
    buttons.press(button);
    button_changes_.push_back({pad, button, true});
  }
}

void InputDevices::release_gamepad_button(GamepadId pad, GamepadButton button) {
  const auto found = gamepads_.find(pad);
  if (found == gamepads_.end() || !found->second.pressed(button)) return;
  found->second.release(button);
  button_changes_.push_back({pad, button, false});
}

std::vector<GamepadId> InputDevices::gamepads() const {
  std::vector<GamepadId> ids;
  ids.reserve(gamepads_.size());
  for (const auto& [id, buttons] : gamepads_) ids.push_back(id);
  return ids;
}

const ButtonInput<GamepadButton>* InputDevices::gamepad(GamepadId pad) const {
  const auto found = gamepads_.find(pad);
  return found == gamepads_.end() ? nullptr : &found->second;
}

bool InputDevices::gamepad_button_active(std::optional<GamepadId> pad, GamepadButton button) const {
  if (pad) {
    const auto* buttons = gamepad(*pad);
    return buttons != nullptr && buttons->active(button);
  }
  for (const auto& [id, buttons] : gamepads_) {
    if (buttons.active(button)) return true;
  }
  return false;
}

}  // namespace engine::input
