// A headless game app for logic tests: no window, no GL, no audio device.
//
//   zephyrion::testing::HeadlessApp h;                 // manual time, one fixed step per frame
//   h.app().init_state(AppStates::Game);               // states the plugins under test need
//   h.app().add_plugins(SomePlugin{});
//   h.devices().keyboard.press(engine::input::KeyCode::KeyD);
//   h.frames(30);                                      // 30 updates of exactly `step` each
//   h.devices().keyboard.release(engine::input::KeyCode::KeyD);
//
// Time advances by exactly `step` per update (the default, 15.625 ms, is one
// fixed-step period, so every update runs one physics step). Input goes in
// through the `InputDevices` resource, the same snapshot the window's event pump
// fills: a press made between two updates is "just pressed" in the next one.
// `InputPlugin` is added, so the per-frame marks clear at the end of a frame.
#pragma once

#include <chrono>

#include "engine/app/app.hpp"
#include "engine/ecs/state.hpp"
#include "engine/input/devices.hpp"

namespace zephyrion::testing {

inline constexpr std::chrono::nanoseconds kFixedStep{15'625'000};

class HeadlessApp {
 public:
  explicit HeadlessApp(std::chrono::nanoseconds step = kFixedStep);

  engine::app::App& app() { return app_; }
  engine::ecs::World& world() { return app_.world(); }
  engine::input::InputDevices& devices();

  // Runs `n` updates.
  void frames(int n = 1);
  // Runs updates until `done()` holds or `limit` updates have run; returns whether it held.
  template <class F>
  bool frames_until(F&& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }

  // Asks for a state and runs the frame in which it takes effect.
  template <class S>
  void go_to(S state) {
    world().template resource_mut<engine::ecs::NextState<S>>().set(state);
    frames(1);
  }
  template <class S>
  S state() {
    return world().template resource<engine::ecs::State<S>>().get();
  }

  // Key taps: pressed for one update, released for the next.
  void tap_key(engine::input::PhysicalKey key);

 private:
  engine::app::App app_;
};

}  // namespace zephyrion::testing
