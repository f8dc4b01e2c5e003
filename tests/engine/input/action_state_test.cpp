/*
 * Checks the path from device events to action flags. InputDevices collects presses and releases,
 * an InputMap says which inputs belong to which action, and ActionState.update combines the two
 * into pressed, just_pressed and just_released. Most tests drive this through Feed, one frame call
 * at a time, and since devices and state persist between calls, the flags expected after a frame
 * depend on all the frames before it. The last two tests use InputDevices alone.
 */
#include "engine/input/action_state.hpp"
#include "engine/input/input_map.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace engine::input {
namespace {

// The declaration order matters, because the lists of pressed and released actions are expected in
// it. Unbound is never put into a map.
enum class Act { Up, Down, Fire, Pause, Unbound };

// One frame of the game loop: new frame, scripted device events, action update.
struct Feed {
  InputDevices devices;
  InputMap<Act> map;
  ActionState<Act> state;

  void frame(const std::function<void(InputDevices&)>& events = {}) {
    // Must come before the events, since it clears the changes recorded for the previous frame.
    // The update comes last so that it sees everything that happened in this frame.
    devices.begin_frame();
    // Without a callback the frame passes with no new input, and whatever was held stays held.
    if (events) events(devices);
    state.update(map, devices);
  }
};

// Filled by position in the tests: {true, false, false} means held without a fresh press, {false,
// false, true} means let go just now.
struct Flags {
  bool pressed, just_pressed, just_released;
};
void expect_flags(const ActionState<Act>& state, Act act, Flags flags, const char* when) {
  EXPECT_EQ(state.pressed(act), flags.pressed) << when;
  EXPECT_EQ(state.just_pressed(act), flags.just_pressed) << when;
  EXPECT_EQ(state.just_released(act), flags.just_released) << when;
  // released is simply the opposite of pressed and stays true while idle, unlike just_released,
  // which lasts one frame.
  EXPECT_EQ(state.released(act), !flags.pressed) << when;
}

TEST(InputMap, KeepsFirstAppearanceOrderAndDropsRepeats) {
  InputMap<Act> map;
  EXPECT_TRUE(map.insert(Act::Up, PhysicalKey(KeyCode::KeyW)));
  EXPECT_TRUE(map.insert(Act::Fire, GamepadButton(GamepadButtonType::South)));
  EXPECT_TRUE(map.insert(Act::Up, PhysicalKey(KeyCode::ArrowUp)));
  EXPECT_FALSE(map.insert(Act::Up, PhysicalKey(KeyCode::KeyW)));
  EXPECT_TRUE(map.insert(Act::Fire, MouseButton(MouseButtonType::Left)));
  EXPECT_TRUE(map.insert(Act::Down, PhysicalKey(KeyCode::KeyW)));  // same input, other action
  // Five inserts were accepted but they make three entries, because inputs are grouped by action.
  // An entry keeps the place where its action first appeared.
  ASSERT_EQ(map.bindings().size(), 3u);
  EXPECT_EQ(map.bindings()[0].action, Act::Up);
  EXPECT_EQ(map.bindings()[1].action, Act::Fire);
  EXPECT_EQ(map.bindings()[2].action, Act::Down);
  const auto up = map.get(Act::Up);
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], UserInput(PhysicalKey(KeyCode::KeyW)));
  EXPECT_EQ(up[1], UserInput(PhysicalKey(KeyCode::ArrowUp)));
  EXPECT_TRUE(map.get(Act::Unbound).empty());
  EXPECT_FALSE(map.is_bound(Act::Unbound));
}

TEST(InputMap, BoundCopyLeavesTheOriginalListeningToEveryPad) {
  InputMap<Act> map;
  map.insert(Act::Fire, GamepadButton(GamepadButtonType::South));
  const auto copy = map.bound_to(GamepadId{7});
  EXPECT_EQ(copy.gamepad(), GamepadId{7});
  EXPECT_FALSE(map.gamepad().has_value());
  EXPECT_EQ(copy.bindings(), map.bindings());
  // The bindings are equal, so the maps differ only by the chosen pad, which shows that comparison
  // takes the pad into account.
  EXPECT_NE(copy, map);
}

TEST(ActionState, HoldThenRelease) {
  Feed feed;
  feed.map.insert(Act::Up, PhysicalKey(KeyCode::KeyW));
  feed.frame();
  expect_flags(feed.state, Act::Up, {false, false, false}, "idle");
  feed.frame([](InputDevices& d) { d.keyboard.press(KeyCode::KeyW); });
  expect_flags(feed.state, Act::Up, {true, true, false}, "pressed");
  feed.frame();
  expect_flags(feed.state, Act::Up, {true, false, false}, "held");
  // A second quiet frame shows that the hold lasts for as long as no release arrives, and not just
  // for one frame after the press.
  feed.frame();
  expect_flags(feed.state, Act::Up, {true, false, false}, "still held");
  feed.frame([](InputDevices& d) { d.keyboard.release(KeyCode::KeyW); });
  expect_flags(feed.state, Act::Up, {false, false, true}, "released");
  feed.frame();
  expect_flags(feed.state, Act::Up, {false, false, false}, "idle again");
}

TEST(ActionState, TapWithinOneFrameIsNotLost) {
  Feed feed;
  feed.map.insert(Act::Fire, MouseButton(MouseButtonType::Left));
  feed.frame([](InputDevices& d) {
    d.mouse.press(MouseButtonType::Left);
    d.mouse.release(MouseButtonType::Left);
  });
  // The button is already up again when update runs, yet the action counts as pressed for this
  // whole frame. The release is reported one frame later, so code that polls once per frame sees
  // both edges.
  expect_flags(feed.state, Act::Fire, {true, true, false}, "tap frame");
  feed.frame();
  expect_flags(feed.state, Act::Fire, {false, false, true}, "frame after");
}

TEST(ActionState, SeveralBindingsKeepTheActionHeldUntilTheLastIsLet_go) {
  Feed feed;
  feed.map.insert(Act::Up, PhysicalKey(KeyCode::KeyW));
  feed.map.insert(Act::Up, PhysicalKey(KeyCode::ArrowUp));
  feed.frame([](InputDevices& d) { d.keyboard.press(KeyCode::KeyW); });
  feed.frame([](InputDevices& d) { d.keyboard.press(KeyCode::ArrowUp); });
  // KeyW has held the action since the frame before, so the second key causes no new just_pressed.
  expect_flags(feed.state, Act::Up, {true, false, false}, "second key added");
  feed.frame([](InputDevices& d) { d.keyboard.release(KeyCode::KeyW); });
  // Letting go of one key causes no just_released while the other still holds the action.
  expect_flags(feed.state, Act::Up, {true, false, false}, "one key left");
  feed.frame([](InputDevices& d) { d.keyboard.release(KeyCode::ArrowUp); });
  expect_flags(feed.state, Act::Up, {false, false, true}, "both let go");
}

TEST(ActionState, OneInputPressesEveryActionBoundToIt) {
  Feed feed;
  feed.map.insert(Act::Pause, PhysicalKey(KeyCode::Escape));
  feed.map.insert(Act::Down, PhysicalKey(KeyCode::Escape));
  feed.map.insert(Act::Up, PhysicalKey(KeyCode::KeyW));
  feed.frame([](InputDevices& d) { d.keyboard.press(KeyCode::Escape); });
  // Pause was bound first, but Down is listed first: the lists follow the enum's order, not the
  // order of binding.
  EXPECT_EQ(feed.state.get_just_pressed(), (std::vector<Act>{Act::Down, Act::Pause}));
  EXPECT_EQ(feed.state.get_pressed(), (std::vector<Act>{Act::Down, Act::Pause}));
  EXPECT_TRUE(feed.state.get_just_released().empty());
  feed.frame([](InputDevices& d) { d.keyboard.release(KeyCode::Escape); });
  EXPECT_EQ(feed.state.get_just_released(), (std::vector<Act>{Act::Down, Act::Pause}));
  EXPECT_TRUE(feed.state.get_just_pressed().empty());
}

TEST(ActionState, UnboundActionsAndOtherKeysNeverPress) {
  Feed feed;
  feed.map.insert(Act::Up, PhysicalKey(KeyCode::KeyW));
  feed.frame([](InputDevices& d) {
    d.keyboard.press(KeyCode::KeyS);
    d.mouse.press(MouseButtonType::Left);
    d.press_gamepad_button(GamepadId{1}, GamepadButtonType::South);
  });
  EXPECT_TRUE(feed.state.get_pressed().empty());
  EXPECT_FALSE(feed.state.pressed(Act::Unbound));
}

TEST(ActionState, GamepadButtonsFromAnyPadOrFromTheBoundPadOnly) {
  struct Case {
    const char* name;
    // When empty, set_gamepad is never called and the map listens to every pad.
    std::optional<GamepadId> bound;
    GamepadId pressed_on;
    bool expect_pressed;
  };
  const Case cases[] = {
      {"any pad, pad 1", std::nullopt, GamepadId{1}, true},
      {"any pad, pad 2", std::nullopt, GamepadId{2}, true},
      {"bound to 2, pad 2", GamepadId{2}, GamepadId{2}, true},
      {"bound to 2, pad 1", GamepadId{2}, GamepadId{1}, false},
  };
  for (const auto& c : cases) {
    Feed feed;
    feed.map.insert(Act::Fire, GamepadButton(GamepadButtonType::South));
    feed.map.insert(Act::Up, PhysicalKey(KeyCode::KeyW));
    if (c.bound) feed.map.set_gamepad(*c.bound);
    // Both pads are connected in every case, so only the map's choice of pad can decide whether
    // the press counts.
    feed.frame([&](InputDevices& d) {
      d.connect_gamepad(GamepadId{1});
      d.connect_gamepad(GamepadId{2});
      d.press_gamepad_button(c.pressed_on, GamepadButtonType::South);
      d.keyboard.press(KeyCode::KeyW);
    });
    EXPECT_EQ(feed.state.pressed(Act::Fire), c.expect_pressed) << c.name;
    EXPECT_TRUE(feed.state.pressed(Act::Up)) << c.name << ": keys are never restricted to a pad";
  }
}

TEST(ActionState, PadUnpluggedWhileHeldReleasesTheAction) {
  Feed feed;
  feed.map.insert(Act::Fire, GamepadButton(GamepadButtonType::RightTrigger));
  feed.map.set_gamepad(GamepadId{4});
  // The pad was never connected explicitly; the button press alone is enough to hold the action.
  feed.frame([](InputDevices& d) { d.press_gamepad_button(GamepadId{4}, GamepadButtonType::RightTrigger); });
  expect_flags(feed.state, Act::Fire, {true, true, false}, "held");
  // No release event is sent. Removing the pad must be enough by itself, or the action would stay
  // held forever.
  feed.frame([](InputDevices& d) { d.disconnect_gamepad(GamepadId{4}); });
  expect_flags(feed.state, Act::Fire, {false, false, true}, "unplugged");
  // The false marks a pad that went away. Like the button changes, this list covers a single frame
  // and is empty again after the next one.
  EXPECT_EQ(feed.devices.gamepad_connections(), (std::vector<GamepadConnection>{{GamepadId{4}, false}}));
  feed.frame([](InputDevices& d) {
    d.disconnect_gamepad(GamepadId{4});  // twice, and an unknown pad: harmless
    d.disconnect_gamepad(GamepadId{99});
    d.release_gamepad_button(GamepadId{4}, GamepadButtonType::RightTrigger);
  });
  expect_flags(feed.state, Act::Fire, {false, false, false}, "gone");
  EXPECT_TRUE(feed.devices.gamepad_connections().empty());
  EXPECT_TRUE(feed.devices.gamepad_button_changes().empty());
}

TEST(ActionState, DriverPressHoldsUntilItStops) {
  Feed feed;
  feed.map.insert(Act::Up, PhysicalKey(KeyCode::KeyW));
  feed.frame();
  // A press made from code carries through the next update and ends at the one after it, unless it
  // is renewed in between. Here the press survives the first update, the second press survives the
  // second, and the third update releases the action.
  feed.state.press(Act::Fire);  // an action the map does not even bind
  expect_flags(feed.state, Act::Fire, {true, true, false}, "pressed by the driver");
  feed.frame();
  expect_flags(feed.state, Act::Fire, {true, false, false}, "update keeps the driver's press");
  feed.state.press(Act::Fire);
  expect_flags(feed.state, Act::Fire, {true, false, false}, "pressed again while held");
  feed.frame();
  expect_flags(feed.state, Act::Fire, {true, false, false}, "still held");
  feed.frame();  // the driver stopped
  expect_flags(feed.state, Act::Fire, {false, false, true}, "released");
  feed.state.press(Act::Up);
  feed.state.release(Act::Up);
  // Unlike a tap on a device, a press and release made from code within one frame is not held for
  // that frame: the action reads as released at once.
  expect_flags(feed.state, Act::Up, {false, false, true}, "explicit release");
  feed.frame();
  expect_flags(feed.state, Act::Up, {false, false, false}, "idle");
}

TEST(InputDevices, GamepadButtonChangesCarryThePadInOrder) {
  InputDevices devices;
  devices.begin_frame();
  devices.press_gamepad_button(GamepadId{3}, GamepadButtonType::South);
  devices.press_gamepad_button(GamepadId{3}, GamepadButtonType::South);  // already held: no change
  devices.press_gamepad_button(GamepadId{5}, GamepadButtonType::Start);
  devices.release_gamepad_button(GamepadId{3}, GamepadButtonType::South);
  // Four calls leave three changes, since pressing a button that is already down adds none. The
  // order is that of the calls, across both pads.
  const std::vector<GamepadButtonChange> expected{
      {GamepadId{3}, GamepadButtonType::South, true},
      {GamepadId{5}, GamepadButtonType::Start, true},
      {GamepadId{3}, GamepadButtonType::South, false},
  };
  EXPECT_EQ(devices.gamepad_button_changes(), expected);
  EXPECT_EQ(devices.gamepads(), (std::vector<GamepadId>{GamepadId{3}, GamepadId{5}}));
  devices.begin_frame();
  EXPECT_TRUE(devices.gamepad_button_changes().empty());
  // Only the list of changes is cleared by a new frame. The button itself stays down until a
  // release.
  EXPECT_TRUE(devices.gamepad(GamepadId{5})->pressed(GamepadButtonType::Start));
}

TEST(InputDevices, RawKeyJustPressedDoesNotRepeatWhileHeld) {
  InputDevices devices;
  devices.begin_frame();
  devices.keyboard.press(KeyCode::KeyF);
  EXPECT_TRUE(devices.keyboard.just_pressed(KeyCode::KeyF));
  devices.begin_frame();
  devices.keyboard.press(KeyCode::KeyF);  // a second down without an up in between
  // The key is already down, so the repeated press is not a new edge. Key repeat from the system
  // would otherwise look like a series of presses.
  EXPECT_FALSE(devices.keyboard.just_pressed(KeyCode::KeyF));
  EXPECT_TRUE(devices.keyboard.pressed(KeyCode::KeyF));
}

}  // namespace
}  // namespace engine::input
