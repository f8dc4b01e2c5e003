#pragma once
// ButtonInput<T>: the state of one device's buttons (keys, mouse buttons, one
// gamepad's buttons) within a frame.
//
// `press` marks a button held and, when it was not held, just pressed;
// `release` clears it and, when it was held, marks it just released.
// `begin_frame` forgets the just-pressed / just-released marks. A tap that is
// pressed and released within one frame is just pressed and just released
// but not held; `active` (held or just pressed) still sees it, so a tap is
// never lost between two samples.

#include <set>
#include <vector>

namespace engine::input {

template <class T>
class ButtonInput {
 public:
  void press(const T& button) {
    if (pressed_.insert(button).second) just_pressed_.insert(button);
  }
  void release(const T& button) {
    if (pressed_.erase(button) > 0) just_released_.insert(button);
  }
  void release_all() {
    for (const T& button : pressed_) just_released_.insert(button);
    pressed_.clear();
  }
  void begin_frame() {
    just_pressed_.clear();
    just_released_.clear();
  }

  bool pressed(const T& button) const { return pressed_.contains(button); }
  bool just_pressed(const T& button) const { return just_pressed_.contains(button); }
  bool just_released(const T& button) const { return just_released_.contains(button); }
  // Held now, or pressed at some point in this frame.
  bool active(const T& button) const { return pressed(button) || just_pressed(button); }

  const std::set<T>& get_pressed() const { return pressed_; }
  const std::set<T>& get_just_pressed() const { return just_pressed_; }
  const std::set<T>& get_just_released() const { return just_released_; }

 private:
  std::set<T> pressed_;
  std::set<T> just_pressed_;
  std::set<T> just_released_;
};

}  // namespace engine::input
