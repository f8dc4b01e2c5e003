#pragma once
// InputMap<Action>: which single inputs press each action.
//
// Per action an ordered list of inputs without repeats (the order of first
// insertion); an action with no binding has no entry and is never pressed.
// One input may be bound to several actions: it presses all of them.
// The associated gamepad restricts gamepad buttons to that pad; without one
// (the default) a gamepad button counts when held on any connected pad.
// Keys and mouse buttons are never restricted.
//
// Action: any copyable, totally ordered type — in practice a plain enum.
//
//   InputMap<MenuAction> map;
//   map.insert(MenuAction::Confirm, PhysicalKey(KeyCode::Enter));
//   auto pad_map = map.bound_to(GamepadId{3});   // a copy for pad 3 only

#include "engine/input/devices.hpp"
#include "engine/input/user_input.hpp"

#include <algorithm>
#include <concepts>
#include <optional>
#include <span>
#include <vector>

namespace engine::input {

template <class Action>
  requires std::totally_ordered<Action> && std::copyable<Action>
class InputMap {
 public:
  struct Binding {
    Action action;
    std::vector<UserInput> inputs;
    friend bool operator==(const Binding&, const Binding&) = default;
  };

  // Appends `input` to the action's list; false (and no change) when the
  // action already has exactly this input.
  bool insert(Action action, const UserInput& input) {
    auto* binding = find(action);
    if (binding == nullptr) {
      bindings_.push_back(Binding{action, {input}});
      return true;
    }
    if (std::find(binding->inputs.begin(), binding->inputs.end(), input) != binding->inputs.end()) return false;
    binding->inputs.push_back(input);
    return true;
  }

  // The inputs of `action` in order; empty when it has none.
  std::span<const UserInput> get(Action action) const {
    const auto* binding = find(action);
    if (binding == nullptr) return {};
    return binding->inputs;
  }
  bool is_bound(Action action) const { return find(action) != nullptr; }
  // Every bound action with its inputs, in the order of each action's first binding.
  const std::vector<Binding>& bindings() const { return bindings_; }
  bool empty() const { return bindings_.empty(); }

  std::optional<GamepadId> gamepad() const { return gamepad_; }
  void set_gamepad(GamepadId pad) { gamepad_ = pad; }
  void clear_gamepad() { gamepad_.reset(); }
  // A copy of this map that listens to `pad` only.
  InputMap bound_to(GamepadId pad) const {
    InputMap copy = *this;
    copy.set_gamepad(pad);
    return copy;
  }

  // Whether any input of `action` is active in this frame.
  bool pressed(Action action, const InputDevices& devices) const {
    const auto* binding = find(action);
    if (binding == nullptr) return false;
    return std::any_of(binding->inputs.begin(), binding->inputs.end(),
                       [&](const UserInput& input) { return input_active(input, devices, gamepad_); });
  }

  friend bool operator==(const InputMap&, const InputMap&) = default;

 private:
  Binding* find(Action action) {
    for (auto& binding : bindings_) {
      if (binding.action == action) return &binding;
    }
    return nullptr;
  }
  const Binding* find(Action action) const { return const_cast<InputMap*>(this)->find(action); }

  std::vector<Binding> bindings_;
  std::optional<GamepadId> gamepad_;
};

}  // namespace engine::input
