/*
 * Feeds SDL events to a DeviceSampler and checks the device state it leaves in InputDevices. Keys
 * and mouse buttons are tested with hand-made events, pads with SDL's virtual joysticks, which go
 * through the real attach, update and detach path. Each simulated frame has to start with
 * begin_frame, because the just-pressed marks and the lists of changes describe a single frame.
 * Tests that need a virtual pad skip themselves where SDL cannot provide one.
 */
#include "engine/input/sampler.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <optional>

namespace engine::input {
namespace {

// The event is zeroed first, so fields not set here read as 0 rather than as leftovers of the
// union.
SDL_Event key_event(Uint32 type, SDL_Scancode scancode, Uint8 repeat = 0) {
  SDL_Event event{};
  event.type = type;
  event.key.keysym.scancode = scancode;
  event.key.repeat = repeat;
  return event;
}

SDL_Event mouse_event(Uint32 type, Uint8 button) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  return event;
}

// One frame of SDL's pad and controller events handed to the sampler.
void pump_sdl_events(DeviceSampler& sampler, InputDevices& devices) {
  // Comes before any event is handled; otherwise the marks of this frame would be cleared again
  // before the test could look at them.
  devices.begin_frame();
  // Values set on a virtual joystick turn into events only when SDL updates its joysticks, so the
  // updates must come before the queue is emptied.
  SDL_JoystickUpdate();
  SDL_GameControllerUpdate();
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) sampler.handle_event(event, devices);
}

TEST(DeviceSampler, KeysAndMouseButtonsFromEvents) {
  DeviceSampler sampler;
  InputDevices devices;
  devices.begin_frame();
  sampler.handle_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_W), devices);
  // This scancode has no KeyCode, so nothing may be pressed for it; the count of 1 below shows
  // that only W went in.
  sampler.handle_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_UNKNOWN), devices);  // ignored
  sampler.handle_event(mouse_event(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), devices);
  EXPECT_TRUE(devices.keyboard.just_pressed(KeyCode::KeyW));
  EXPECT_EQ(devices.keyboard.get_pressed().size(), 1u);
  EXPECT_TRUE(devices.mouse.pressed(MouseButtonType::Right));

  devices.begin_frame();
  // W is still held from the frame before, so a repeated key-down must not mark it as newly
  // pressed.
  sampler.handle_event(key_event(SDL_KEYDOWN, SDL_SCANCODE_W, 1), devices);  // auto-repeat
  EXPECT_FALSE(devices.keyboard.just_pressed(KeyCode::KeyW));
  sampler.handle_event(key_event(SDL_KEYUP, SDL_SCANCODE_W), devices);
  sampler.handle_event(mouse_event(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), devices);
  EXPECT_TRUE(devices.keyboard.just_released(KeyCode::KeyW));
  EXPECT_FALSE(devices.keyboard.pressed(KeyCode::KeyW));
  EXPECT_TRUE(devices.mouse.just_released(MouseButtonType::Right));
}

// No pad with instance id 1234 was ever added. Its button, removal and axis events must neither
// create a pad nor record a change, even with the trigger at its full value of 32767.
TEST(DeviceSampler, EventsOfUnknownPadsAreIgnored) {
  DeviceSampler sampler;
  InputDevices devices;
  devices.begin_frame();
  SDL_Event event{};
  event.type = SDL_CONTROLLERBUTTONDOWN;
  event.cbutton.which = 1234;
  event.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  sampler.handle_event(event, devices);
  event = SDL_Event{};
  event.type = SDL_CONTROLLERDEVICEREMOVED;
  event.cdevice.which = 1234;
  sampler.handle_event(event, devices);
  event = SDL_Event{};
  event.type = SDL_CONTROLLERAXISMOTION;
  event.caxis.which = 1234;
  event.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERLEFT;
  event.caxis.value = 32767;
  sampler.handle_event(event, devices);
  EXPECT_TRUE(devices.gamepads().empty());
  EXPECT_TRUE(devices.gamepad_button_changes().empty());
}

// A virtual game controller: plugged in, pressed, trigger pulled, unplugged.
TEST(DeviceSampler, VirtualPadConnectsPressesAndUnplugs) {
  DeviceSampler sampler;
  if (!sampler.gamepads_available()) GTEST_SKIP() << "no game-controller subsystem";
  const int device_index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                     SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device_index < 0) GTEST_SKIP() << "virtual joysticks unavailable: " << SDL_GetError();
  InputDevices devices;
  auto pump = [&] { pump_sdl_events(sampler, devices); };
  // The first pump delivers the event that announces the pad, which makes the sampler connect it.
  pump();
  ASSERT_EQ(devices.gamepads().size(), 1u);
  const GamepadId pad = devices.gamepads().front();

  // SDL finds only opened joysticks by instance id, so a non-null result also shows that the
  // sampler opened the pad.
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(pad.id);
  ASSERT_NE(joystick, nullptr);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
  pump();
  EXPECT_TRUE(devices.gamepad_button_active(pad, GamepadButtonType::South));
  EXPECT_TRUE(devices.gamepad_button_active(pad, GamepadButtonType::RightTrigger2));
  EXPECT_FALSE(devices.gamepad_button_changes().empty());

  // A trigger counts as pressed above one threshold and as released below a lower one, and in
  // between it keeps its state. The earlier pull to 30000 is therefore what makes it active here.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 12000);  // between the thresholds
  pump();
  EXPECT_TRUE(devices.gamepad_button_active(pad, GamepadButtonType::RightTrigger2));

  SDL_JoystickDetachVirtual(device_index);
  pump();
  EXPECT_TRUE(devices.gamepads().empty());
  // With nullopt no particular pad is asked for. South was still down when the pad was unplugged,
  // so disconnecting has to drop its held buttons.
  EXPECT_FALSE(devices.gamepad_button_active(std::nullopt, GamepadButtonType::South));
}

// The GUIDs must be equal and not empty, and serials count only when both sides have one. So "S1"
// matches an empty serial but not "S2", and an equal serial does not make up for a different or
// empty GUID.
TEST(GamepadIdentity, OneDeviceIsTheSameGuidAndTheSameSerialWhereBothReportOne) {
  const GamepadIdentity with_serial{"0300aaaa", "S1"};
  struct Case {
    GamepadIdentity other;
    bool same;
  };
  const Case cases[] = {
      {{"0300aaaa", "S1"}, true},  {{"0300aaaa", ""}, true}, {{"0300aaaa", "S2"}, false},
      {{"0300bbbb", "S1"}, false}, {{"", "S1"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(same_device(with_serial, c.other), c.same) << c.other.guid << " / " << c.other.serial;
    // Asked in both orders, because the answer must not depend on which pad comes first.
    EXPECT_EQ(same_device(c.other, with_serial), c.same) << c.other.guid << " / " << c.other.serial;
  }
  EXPECT_FALSE(same_device(GamepadIdentity{}, GamepadIdentity{})) << "two unknown pads are not one";

  InputDevices devices;
  devices.connect_gamepad(GamepadId{7}, with_serial);
  devices.press_gamepad_button(GamepadId{8}, GamepadButtonType::South);  // connected by its button alone
  devices.disconnect_gamepad(GamepadId{7});
  ASSERT_NE(devices.gamepad_identity(GamepadId{7}), nullptr) << "kept once the pad is gone";
  EXPECT_EQ(*devices.gamepad_identity(GamepadId{7}), with_serial);
  // Pad 8 is known only through its button press, so it has no identity; pad 9 was not seen at
  // all.
  EXPECT_EQ(devices.gamepad_identity(GamepadId{8}), nullptr);
  EXPECT_EQ(devices.gamepad_identity(GamepadId{9}), nullptr);
}

// A virtual pad unplugged and plugged back in comes back under a new instance
// id with the same identity; a pad of another model has another one.
TEST(DeviceSampler, APadPluggedBackKeepsItsIdentityUnderANewId) {
  DeviceSampler sampler;
  if (!sampler.gamepads_available()) GTEST_SKIP() << "no game-controller subsystem";
  InputDevices devices;
  auto pump = [&] { pump_sdl_events(sampler, devices); };
  // SDL builds the GUID of a virtual pad from its vendor and product ids among other things, so
  // the same pair stands for the same model and another pair for a different one.
  auto attach = [](Uint16 vendor, Uint16 product) {
    SDL_VirtualJoystickDesc desc{};
    // SDL checks this version before it accepts the rest of the description.
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.vendor_id = vendor;
    desc.product_id = product;
    desc.name = "Test Pad";
    return SDL_JoystickAttachVirtualEx(&desc);
  };
  // Gives the new pad only if the current frame holds exactly one connection change and that
  // change is a connect. A leftover entry from an earlier frame would therefore give nullopt and
  // fail the assertion.
  const auto connected_now = [&] {
    const auto& c = devices.gamepad_connections();
    return c.size() == 1 && c[0].connected ? std::optional(c[0].gamepad) : std::nullopt;
  };

  int index = attach(0x28de, 0x11ff);
  if (index < 0) GTEST_SKIP() << "virtual joysticks unavailable: " << SDL_GetError();
  pump();
  const auto first = connected_now();
  ASSERT_TRUE(first);
  ASSERT_NE(devices.gamepad_identity(*first), nullptr);
  // Copied by value, so the later comparisons do not rely on a pointer into devices across further
  // frames.
  const GamepadIdentity identity = *devices.gamepad_identity(*first);
  // An SDL GUID has 16 bytes, written as 32 hex digits.
  EXPECT_EQ(identity.guid.size(), 32u) << identity.guid;

  SDL_JoystickDetachVirtual(index);
  pump();
  EXPECT_FALSE(devices.gamepad_connected(*first));
  index = attach(0x28de, 0x11ff);
  ASSERT_GE(index, 0) << SDL_GetError();
  pump();
  const auto again = connected_now();
  ASSERT_TRUE(again);
  EXPECT_NE(*again, *first) << "SDL gives a pad plugged back in a new instance id";
  ASSERT_NE(devices.gamepad_identity(*again), nullptr);
  EXPECT_TRUE(same_device(*devices.gamepad_identity(*again), identity));
  // The pad is removed and pumped before the next one is attached, so that the next frame holds a
  // single connect and no disconnect.
  SDL_JoystickDetachVirtual(index);
  pump();

  index = attach(0x045e, 0x028e);
  ASSERT_GE(index, 0) << SDL_GetError();
  pump();
  const auto other = connected_now();
  ASSERT_TRUE(other);
  ASSERT_NE(devices.gamepad_identity(*other), nullptr);
  EXPECT_FALSE(same_device(*devices.gamepad_identity(*other), identity));
  SDL_JoystickDetachVirtual(index);
  pump();
}

}  // namespace
}  // namespace engine::input
