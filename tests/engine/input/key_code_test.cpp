/*
 * Ties key and button names, enum values and SDL numbers together and checks that the conversions
 * agree. Names must follow enum order, so the loops can cast a table index to an enumerator and
 * back. Key conversions run in both directions, and input without a counterpart must give an empty
 * optional or, towards SDL, SDL_SCANCODE_UNKNOWN. The button tests also cover SDL numbers that
 * have no named button and are kept as an "other" button carrying the raw number.
 */
#include "engine/input/buttons.hpp"
#include "engine/input/key_code.hpp"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_scancode.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace engine::input {
namespace {

// The size and the entries at 0, 1 and 194 pin both ends of the table, and the loop ties each
// position to its enumerator. An enumerator added without its name at the same place would shift
// the later entries and fail here.
TEST(KeyCodeNames, CompleteOrderedAndRoundTrip) {
  const auto names = key_code_names();
  ASSERT_EQ(names.size(), 195u);
  EXPECT_EQ(names.front(), "Unidentified");
  EXPECT_EQ(names[1], "Backquote");
  EXPECT_EQ(names[194], "F35");
  EXPECT_EQ(key_code_name(KeyCode::Katakana), "Katakana");
  // A set drops duplicates, so equal sizes mean that no two keys share a name; a shared name could
  // lead back to only one of them.
  std::set<std::string_view> unique(names.begin(), names.end());
  EXPECT_EQ(unique.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto code = key_code_from_name(names[i]);
    // Must be an ASSERT, since the next line dereferences the optional.
    ASSERT_TRUE(code.has_value()) << names[i];
    EXPECT_EQ(static_cast<std::size_t>(*code), i) << names[i];
  }
}

// The lookup is exact: case is not folded and spaces are not trimmed. "Return" fails because the
// key is called Enter here, and F36 is one past the last function key.
TEST(KeyCodeNames, RejectsOtherSpellings) {
  for (const char* name : {"keyw", "KEYW", "Return", "F36", "F0", "", " KeyW", "Key W"}) {
    EXPECT_FALSE(key_code_from_name(name).has_value()) << name;
  }
}

TEST(KeyCodeScancodes, SpotChecks) {
  struct Case {
    KeyCode code;
    SDL_Scancode scancode;
  };
  // Includes pairs whose two sides are named differently, such as Quote and APOSTROPHE or
  // SuperLeft and LGUI, where a mapping by similar names would go wrong.
  const Case cases[] = {
      {KeyCode::KeyW, SDL_SCANCODE_W},          {KeyCode::KeyF, SDL_SCANCODE_F},
      {KeyCode::KeyV, SDL_SCANCODE_V},          {KeyCode::Enter, SDL_SCANCODE_RETURN},
      {KeyCode::Escape, SDL_SCANCODE_ESCAPE},   {KeyCode::Space, SDL_SCANCODE_SPACE},
      {KeyCode::ShiftLeft, SDL_SCANCODE_LSHIFT}, {KeyCode::ArrowUp, SDL_SCANCODE_UP},
      {KeyCode::ArrowLeft, SDL_SCANCODE_LEFT},  {KeyCode::Digit0, SDL_SCANCODE_0},
      {KeyCode::Digit1, SDL_SCANCODE_1},        {KeyCode::Numpad0, SDL_SCANCODE_KP_0},
      {KeyCode::NumpadEnter, SDL_SCANCODE_KP_ENTER}, {KeyCode::Backquote, SDL_SCANCODE_GRAVE},
      {KeyCode::Quote, SDL_SCANCODE_APOSTROPHE}, {KeyCode::SuperLeft, SDL_SCANCODE_LGUI},
      {KeyCode::IntlBackslash, SDL_SCANCODE_NONUSBACKSLASH}, {KeyCode::F1, SDL_SCANCODE_F1},
      {KeyCode::F24, SDL_SCANCODE_F24},         {KeyCode::NumLock, SDL_SCANCODE_NUMLOCKCLEAR},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(key_code_to_scancode(c.code), c.scancode) << key_code_name(c.code);
    EXPECT_EQ(key_code_from_scancode(c.scancode), c.code) << key_code_name(c.code);
  }
}

// SDL's function keys end at F24, so F25 is the first one without a scancode.
TEST(KeyCodeScancodes, KeysWithoutScancodeAndUnknownScancodes) {
  for (KeyCode code : {KeyCode::Unidentified, KeyCode::F25, KeyCode::F35, KeyCode::Fn, KeyCode::Hyper}) {
    EXPECT_EQ(key_code_to_scancode(code), SDL_SCANCODE_UNKNOWN) << key_code_name(code);
  }
  EXPECT_FALSE(key_code_from_scancode(SDL_SCANCODE_UNKNOWN).has_value());
  // The scancode can be any integer, so values on both sides of SDL's range must come back empty.
  // SDL_NUM_SCANCODES is the first value past the end.
  EXPECT_FALSE(key_code_from_scancode(-5).has_value());
  EXPECT_FALSE(key_code_from_scancode(SDL_NUM_SCANCODES).has_value());
  EXPECT_FALSE(key_code_from_scancode(100000).has_value());
  EXPECT_EQ(key_code_from_scancode(SDL_SCANCODE_AUDIOMUTE), KeyCode::AudioVolumeMute);
}

// Going from key to scancode and back must give the same key. This also proves that no two keys
// share a scancode, because the way back can return only one of them.
TEST(KeyCodeScancodes, ScancodeMapsBackToTheSameKeyForEveryMappedName) {
  for (std::size_t i = 0; i < key_code_count; ++i) {
    const auto code = static_cast<KeyCode>(i);
    const int scancode = key_code_to_scancode(code);
    // Keys without a scancode are skipped: UNKNOWN maps back to nothing, so the comparison would
    // fail for them.
    if (scancode == SDL_SCANCODE_UNKNOWN) continue;
    EXPECT_EQ(key_code_from_scancode(scancode), code) << key_code_name(code);
  }
}

// Unidentified keys are equal only if both the kind and the number agree: 38 under Xkb is not 38
// under Android. With no native code given, the key equals the plain Unidentified one.
TEST(PhysicalKey, UnidentifiedKeysAreDistinctByNativeCode) {
  const auto xkb38 = PhysicalKey::unidentified({NativeKeyCodeKind::Xkb, 38});
  const auto xkb39 = PhysicalKey::unidentified({NativeKeyCodeKind::Xkb, 39});
  const auto android38 = PhysicalKey::unidentified({NativeKeyCodeKind::Android, 38});
  const auto bare = PhysicalKey::unidentified({});
  EXPECT_NE(xkb38, xkb39);
  EXPECT_NE(xkb38, android38);
  EXPECT_NE(xkb38, bare);
  EXPECT_EQ(bare, PhysicalKey(KeyCode::Unidentified));
  EXPECT_NE(PhysicalKey(KeyCode::KeyA), PhysicalKey(KeyCode::KeyB));
}

TEST(ButtonNames, GamepadAndMouseTables) {
  const auto pad = gamepad_button_names();
  ASSERT_EQ(pad.size(), 20u);
  EXPECT_EQ(pad.front(), "South");
  EXPECT_EQ(pad[7], "LeftTrigger2");
  EXPECT_EQ(pad[19], "Other");
  for (std::size_t i = 0; i < pad.size(); ++i) {
    // The position in the name table doubles as the enum value, so index 7 must give LeftTrigger2.
    EXPECT_EQ(gamepad_button_from_name(pad[i]), static_cast<GamepadButtonType>(i));
  }
  const auto mouse = mouse_button_names();
  ASSERT_EQ(mouse.size(), 6u);
  EXPECT_EQ(mouse[0], "Left");
  EXPECT_EQ(mouse[5], "Other");
  EXPECT_EQ(mouse_button_from_name("Forward"), MouseButtonType::Forward);
  EXPECT_FALSE(gamepad_button_from_name("south").has_value());
  EXPECT_FALSE(mouse_button_from_name("Wheel").has_value());
}

TEST(ButtonSdl, GamepadButtonsByPosition) {
  using T = GamepadButtonType;
  EXPECT_EQ(gamepad_button_from_sdl(SDL_CONTROLLER_BUTTON_A), GamepadButton(T::South));
  EXPECT_EQ(gamepad_button_from_sdl(SDL_CONTROLLER_BUTTON_B), GamepadButton(T::East));
  EXPECT_EQ(gamepad_button_from_sdl(SDL_CONTROLLER_BUTTON_Y), GamepadButton(T::North));
  EXPECT_EQ(gamepad_button_from_sdl(SDL_CONTROLLER_BUTTON_START), GamepadButton(T::Start));
  // The shoulder button is RightTrigger; the analogue trigger below it is RightTrigger2.
  EXPECT_EQ(gamepad_button_from_sdl(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), GamepadButton(T::RightTrigger));
  EXPECT_EQ(gamepad_button_from_sdl(SDL_CONTROLLER_BUTTON_DPAD_LEFT), GamepadButton(T::DPadLeft));
  EXPECT_EQ(gamepad_button_from_sdl(SDL_CONTROLLER_BUTTON_MISC1),
            GamepadButton::make_other(SDL_CONTROLLER_BUTTON_MISC1));
  EXPECT_FALSE(gamepad_button_from_sdl(SDL_CONTROLLER_BUTTON_INVALID).has_value());
  EXPECT_EQ(mouse_button_from_sdl(SDL_BUTTON_LEFT), MouseButton(MouseButtonType::Left));
  EXPECT_EQ(mouse_button_from_sdl(SDL_BUTTON_RIGHT), MouseButton(MouseButtonType::Right));
  EXPECT_EQ(mouse_button_from_sdl(SDL_BUTTON_X2), MouseButton(MouseButtonType::Forward));
  // SDL numbers its mouse buttons from 1, so 9 is kept as an "other" button while 0 is no button
  // at all.
  EXPECT_EQ(mouse_button_from_sdl(9), MouseButton::make_other(9));
  EXPECT_FALSE(mouse_button_from_sdl(0).has_value());
  EXPECT_NE(GamepadButton::make_other(5), GamepadButton::make_other(6));
}

}  // namespace
}  // namespace engine::input
