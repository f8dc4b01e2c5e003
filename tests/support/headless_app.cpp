/*
 * Builds an app whose clock advances by a set step per update, and drives its input devices
 * directly between updates.
 */
#include "tests/support/headless_app.hpp"

#include "engine/input/plugin.hpp"
#include "engine/time/time.hpp"

namespace zephyrion::testing {

HeadlessApp::HeadlessApp(std::chrono::nanoseconds step) {
  app_.insert_resource(engine::time::TimeUpdateStrategy::manual(step));
  app_.add_plugins(engine::input::InputPlugin{});
}

engine::input::InputDevices& HeadlessApp::devices() {
  return app_.world().resource_mut<engine::input::InputDevices>();
}

void HeadlessApp::frames(int n) {
  for (int i = 0; i < n; ++i) app_.update();
}

// Takes two updates, so game time moves on two steps: the first sees the press, the second the
// release.
void HeadlessApp::tap_key(engine::input::PhysicalKey key) {
  devices().keyboard.press(key);
  frames(1);
  devices().keyboard.release(key);
  frames(1);
}

}  // namespace zephyrion::testing
