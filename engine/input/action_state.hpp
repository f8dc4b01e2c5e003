#pragma once
// ActionState<Action>: per-frame state of every action of one input map.
//
// `update` runs once per frame, after the devices were sampled and before game
// code reads the state. An action is pressed while any of its inputs is active
// (a tap within one frame included) or while something pressed it through
// `press` since the last update; it is just pressed in the first frame of
// that, just released in the first frame after it. `pressed` is also true in
// the frame the action is just pressed.
//
// UI drivers call `press(action)` every frame an on-screen control holds the
// action: it takes effect at once and keeps the action pressed through the next
// `update`; when the driver stops calling it, the action is released at the
// following update. Lists come in the order of `Action` (its `<`).

#include "engine/input/devices.hpp"
#include "engine/input/input_map.hpp"

#include <map>
#include <vector>

namespace engine::input {

template <class Action>
  requires std::totally_ordered<Action> && std::copyable<Action>
class ActionState {
 public:
  void update(const InputMap<Action>& map, const InputDevices& devices) {
    for (const auto& binding : map.bindings()) data_.try_emplace(binding.action);
    for (auto& [action, data] : data_) {
      const bool held = map.pressed(action, devices) || data.driven;
      data.driven = false;
      data.just_pressed = held && !data.pressed;
      data.just_released = !held && data.pressed;
      data.pressed = held;
    }
  }

  void press(Action action) {
    auto& data = data_[action];
    data.driven = true;
    if (!data.pressed) {
      data.pressed = true;
      data.just_pressed = true;
      data.just_released = false;
    }
  }
  void release(Action action) {
    auto& data = data_[action];
    data.driven = false;
    if (data.pressed) {
      data.pressed = false;
      data.just_pressed = false;
      data.just_released = true;
    }
  }

  bool pressed(Action action) const { return get(action).pressed; }
  bool just_pressed(Action action) const { return get(action).just_pressed; }
  bool just_released(Action action) const { return get(action).just_released; }
  bool released(Action action) const { return !get(action).pressed; }

  std::vector<Action> get_pressed() const { return collect([](const Data& d) { return d.pressed; }); }
  std::vector<Action> get_just_pressed() const { return collect([](const Data& d) { return d.just_pressed; }); }
  std::vector<Action> get_just_released() const { return collect([](const Data& d) { return d.just_released; }); }

 private:
  struct Data {
    bool pressed = false;
    bool just_pressed = false;
    bool just_released = false;
    bool driven = false;
  };

  const Data& get(Action action) const {
    static const Data none{};
    const auto found = data_.find(action);
    return found == data_.end() ? none : found->second;
  }
  template <class Pred>
  std::vector<Action> collect(Pred pred) const {
    std::vector<Action> actions;
    for (const auto& [action, data] : data_) {
      if (pred(data)) actions.push_back(action);
    }
    return actions;
  }

  std::map<Action, Data> data_;
};

}  // namespace engine::input
