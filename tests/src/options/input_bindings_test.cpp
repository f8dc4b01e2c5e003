/*
 * Checks the way from a bindings text to five lists of action and input pairs, and from those
 * lists to three lookup maps. The full default text and small texts built around one list go
 * through read_input_bindings, and several results continue into build_input_maps. The reader
 * keeps order and repeats, while a map gathers the inputs of an action and counts a repeat once.
 * One test drives an action state with simulated devices. Rejected texts are checked by kind, then
 * by the names, counts and positions in the error, and a fixture repeats the reading on real
 * files.
 */
#include "src/options/input.hpp"

#include "engine/input/action_state.hpp"
#include "src/options/config.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace zephyrion::options::input {
namespace {

namespace ei = engine::input;
using engine::ron::ErrorKind;
using K = ei::KeyCode;
using G = ei::GamepadButtonType;
using M = ei::MouseButtonType;
using MA = MenuAction;
using PA = PlayerAction;

// The bindings text that start-up writes into config/input.ron.
constexpr std::string_view kDefaultText = R"RON((
    menu_keyboard: [
        (Confirm, Enter),
        (Back, Escape),
        (JoinKeyboard, Enter),
        (Reset, KeyR),
        (ExitPauseMenu, Escape),
        (PauseGame, Escape),
        (NavigateUpKeyboard, KeyW),
        (NavigateDownKeyboard, KeyS),
        (NavigateLeftKeyboard, KeyA),
        (NavigateRightKeyboard, KeyD),
        (NavigateUpKeyboard, ArrowUp),
        (NavigateDownKeyboard, ArrowDown),
        (NavigateLeftKeyboard, ArrowLeft),
        (NavigateRightKeyboard, ArrowRight),
        (PlayerReadyKeyboard, Enter),
    ],
    menu_gamepad: [
        (NavigateUpGamepad, DPadUp),
        (NavigateDownGamepad, DPadDown),
        (NavigateLeftGamepad, DPadLeft),
        (NavigateRightGamepad, DPadRight),
        (JoinGamepad, South),
        (Back, East),
        (Confirm, South),
        (Reset, East),
        (ExitPauseMenu, Start),
        (PauseGame, Start),
        (PlayerReadyGamepad, South),
    ],
    player_keyboard: [
        (MoveUp, KeyW),
        (MoveDown, KeyS),
        (MoveLeft, KeyA),
        (MoveRight, KeyD),
        (SlotOneAbility, Space),
        (SlotTwoAbility, ShiftLeft),
    ],
    player_mouse: [
        (SlotOneAbility, Left),
        (SlotTwoAbility, Right),
    ],
    player_gamepad: [
        (MoveUp, DPadUp),
        (MoveDown, DPadDown),
        (MoveLeft, DPadLeft),
        (MoveRight, DPadRight),
        (SlotOneAbility, RightTrigger),
        (SlotOneAbility, South),
        (SlotTwoAbility, LeftTrigger),
        (SlotTwoAbility, East),
    ],
)
)RON";

// These three wrappers bring keys, pad buttons and mouse buttons to one type, so that an expected
// list can mix devices, as Confirm does with Enter and South.
ei::UserInput key(K code) { return ei::PhysicalKey(code); }
ei::UserInput pad(G button) { return ei::GamepadButton(button); }
ei::UserInput mouse(M button) { return ei::MouseButton(button); }

// A whole file around one list; the other four fields empty.
std::string with_field(std::string_view field, std::string_view list) {
  std::string text = "(";
  for (std::string_view name : {"menu_keyboard", "menu_gamepad", "player_keyboard", "player_gamepad", "player_mouse"}) {
    // Each field ends in a comma, the last one too, so the result relies on the reader accepting a
    // trailing comma. A name that matches none of the five, such as the empty string, leaves all
    // the lists empty, which the fault cases use as a valid base text.
    text += std::string(name) + ": " + (name == field ? std::string(list) : std::string("[]")) + ", ";
  }
  return text + ")";
}

TEST(InputBindingsDefault, IsTheExpectedSizeAndReadsAllPairsInOrder) {
  ASSERT_EQ(kDefaultText.size(), 1530u);
  // The copy in this test and the constant that start-up writes are kept apart on purpose of
  // comparison: a change to either one must be made in both, together with the size above.
  EXPECT_EQ(kDefaultText, zephyrion::options::default_input_text) << "the text start-up writes";
  const auto bindings = read_input_bindings(kDefaultText);
  ASSERT_TRUE(bindings) << bindings.error().message();
  // The lists compare as sequences, so the pairs must appear in text order. Enter and Escape recur
  // under several actions and stay separate pairs here.
  InputBindings expected;
  expected.menu_keyboard = {
      {MA::Confirm, K::Enter},           {MA::Back, K::Escape},
      {MA::JoinKeyboard, K::Enter},      {MA::Reset, K::KeyR},
      {MA::ExitPauseMenu, K::Escape},    {MA::PauseGame, K::Escape},
      {MA::NavigateUpKeyboard, K::KeyW}, {MA::NavigateDownKeyboard, K::KeyS},
      {MA::NavigateLeftKeyboard, K::KeyA}, {MA::NavigateRightKeyboard, K::KeyD},
      {MA::NavigateUpKeyboard, K::ArrowUp}, {MA::NavigateDownKeyboard, K::ArrowDown},
      {MA::NavigateLeftKeyboard, K::ArrowLeft}, {MA::NavigateRightKeyboard, K::ArrowRight},
      {MA::PlayerReadyKeyboard, K::Enter},
  };
  expected.menu_gamepad = {
      {MA::NavigateUpGamepad, G::DPadUp},     {MA::NavigateDownGamepad, G::DPadDown},
      {MA::NavigateLeftGamepad, G::DPadLeft}, {MA::NavigateRightGamepad, G::DPadRight},
      {MA::JoinGamepad, G::South},            {MA::Back, G::East},
      {MA::Confirm, G::South},                {MA::Reset, G::East},
      {MA::ExitPauseMenu, G::Start},          {MA::PauseGame, G::Start},
      {MA::PlayerReadyGamepad, G::South},
  };
  expected.player_keyboard = {
      {PA::MoveUp, K::KeyW},  {PA::MoveDown, K::KeyS},          {PA::MoveLeft, K::KeyA},
      {PA::MoveRight, K::KeyD}, {PA::SlotOneAbility, K::Space}, {PA::SlotTwoAbility, K::ShiftLeft},
  };
  expected.player_gamepad = {
      {PA::MoveUp, G::DPadUp},           {PA::MoveDown, G::DPadDown},   {PA::MoveLeft, G::DPadLeft},
      {PA::MoveRight, G::DPadRight},     {PA::SlotOneAbility, G::RightTrigger},
      {PA::SlotOneAbility, G::South},    {PA::SlotTwoAbility, G::LeftTrigger},
      {PA::SlotTwoAbility, G::East},
  };
  expected.player_mouse = {{PA::SlotOneAbility, M::Left}, {PA::SlotTwoAbility, M::Right}};
  EXPECT_EQ(*bindings, expected);
}

TEST(InputBindingsDefault, BuildsTheThreeMaps) {
  const auto bindings = read_input_bindings(kDefaultText);
  ASSERT_TRUE(bindings);
  // Five lists become three maps: the menu map joins the keyboard and gamepad lists, the player
  // keyboard map also takes the mouse list, and the player gamepad map has its list to itself.
  const InputsResource inputs = build_input_maps(*bindings);
  using Inputs = std::vector<ei::UserInput>;
  // Within one action the inputs stand in the order they were added, keyboard before gamepad and
  // in text order inside a list. NavigateUpKeyboard thus has KeyW ahead of ArrowUp.
  const std::pair<MA, Inputs> menu[] = {
      {MA::Confirm, {key(K::Enter), pad(G::South)}},
      {MA::JoinKeyboard, {key(K::Enter)}},
      {MA::JoinGamepad, {pad(G::South)}},
      {MA::Back, {key(K::Escape), pad(G::East)}},
      {MA::Reset, {key(K::KeyR), pad(G::East)}},
      {MA::ExitPauseMenu, {key(K::Escape), pad(G::Start)}},
      {MA::PauseGame, {key(K::Escape), pad(G::Start)}},
      {MA::NavigateUpKeyboard, {key(K::KeyW), key(K::ArrowUp)}},
      {MA::NavigateDownKeyboard, {key(K::KeyS), key(K::ArrowDown)}},
      {MA::NavigateLeftKeyboard, {key(K::KeyA), key(K::ArrowLeft)}},
      {MA::NavigateRightKeyboard, {key(K::KeyD), key(K::ArrowRight)}},
      {MA::NavigateUpGamepad, {pad(G::DPadUp)}},
      {MA::NavigateDownGamepad, {pad(G::DPadDown)}},
      {MA::NavigateLeftGamepad, {pad(G::DPadLeft)}},
      {MA::NavigateRightGamepad, {pad(G::DPadRight)}},
      {MA::PlayerReadyKeyboard, {key(K::Enter)}},
      {MA::PlayerReadyGamepad, {pad(G::South)}},
  };
  for (const auto& [action, expected] : menu) {
    // The result is copied into a vector so that both length and order are compared. An extra
    // input on an action fails just as a missing one does.
    const auto got = inputs.menu.get(action);
    EXPECT_EQ(Inputs(got.begin(), got.end()), expected) << menu_action_name(action);
  }
  // Counts actions and not pairs: the 15 keyboard and 11 gamepad pairs fall on 17 different
  // actions. An action bound beyond the table above would show up here.
  EXPECT_EQ(inputs.menu.bindings().size(), 17u);
  const std::pair<PA, Inputs> keyboard[] = {
      {PA::MoveUp, {key(K::KeyW)}},
      {PA::MoveDown, {key(K::KeyS)}},
      {PA::MoveLeft, {key(K::KeyA)}},
      {PA::MoveRight, {key(K::KeyD)}},
      {PA::SlotOneAbility, {key(K::Space), mouse(M::Left)}},
      {PA::SlotTwoAbility, {key(K::ShiftLeft), mouse(M::Right)}},
  };
  // SlotOneAbility and SlotTwoAbility each have two buttons, and the mouse inputs of the same
  // actions must not appear in this map.
  const std::pair<PA, Inputs> gamepad[] = {
      {PA::MoveUp, {pad(G::DPadUp)}},
      {PA::MoveDown, {pad(G::DPadDown)}},
      {PA::MoveLeft, {pad(G::DPadLeft)}},
      {PA::MoveRight, {pad(G::DPadRight)}},
      {PA::SlotOneAbility, {pad(G::RightTrigger), pad(G::South)}},
      {PA::SlotTwoAbility, {pad(G::LeftTrigger), pad(G::East)}},
  };
  for (const auto& [action, expected] : keyboard) {
    const auto got = inputs.player_keyboard.get(action);
    EXPECT_EQ(Inputs(got.begin(), got.end()), expected) << player_action_name(action);
  }
  for (const auto& [action, expected] : gamepad) {
    const auto got = inputs.player_gamepad.get(action);
    EXPECT_EQ(Inputs(got.begin(), got.end()), expected) << player_action_name(action);
  }
  // A map that names no gamepad accepts buttons from whichever pad sends them, which the next test
  // relies on.
  EXPECT_FALSE(inputs.menu.gamepad().has_value());
  EXPECT_FALSE(inputs.player_keyboard.gamepad().has_value());
  EXPECT_FALSE(inputs.player_gamepad.gamepad().has_value());
}

TEST(InputBindingsDefault, OneKeyPressesSeveralMenuActionsAndAnyPadDrivesTheMenu) {
  const InputsResource inputs = build_input_maps(*read_input_bindings(kDefaultText));
  ei::InputDevices devices;
  ei::ActionState<MenuAction> state;
  // Each step follows the same order: begin the frame, apply the device events, then update the
  // state. The just-pressed and just-released lists describe the change made by that one update.
  devices.begin_frame();
  devices.keyboard.press(K::Escape);
  state.update(inputs.menu, devices);
  // One key sets off each action bound to it, with no action taking the press away from the
  // others. Escape has three in the menu lists.
  EXPECT_EQ(state.get_just_pressed(), (std::vector<MA>{MA::Back, MA::ExitPauseMenu, MA::PauseGame}));
  devices.begin_frame();
  // Releasing one key and pressing another inside a single frame must fill both lists in the same
  // update, as the two checks below show.
  devices.keyboard.release(K::Escape);
  devices.keyboard.press(K::Enter);
  state.update(inputs.menu, devices);
  EXPECT_EQ(state.get_just_pressed(), (std::vector<MA>{MA::Confirm, MA::JoinKeyboard, MA::PlayerReadyKeyboard}));
  EXPECT_EQ(state.get_just_released(), (std::vector<MA>{MA::Back, MA::ExitPauseMenu, MA::PauseGame}));
  devices.begin_frame();
  devices.keyboard.release(K::Enter);
  // The number 42 appears nowhere in the bindings. Start still works because the menu map is not
  // tied to a particular pad.
  devices.press_gamepad_button(ei::GamepadId{42}, G::Start);
  state.update(inputs.menu, devices);
  EXPECT_EQ(state.get_just_pressed(), (std::vector<MA>{MA::ExitPauseMenu, MA::PauseGame}));
}

TEST(InputBindingsRead, EquivalentSpellingsReadTheSame) {
  const auto base = read_input_bindings(kDefaultText);
  ASSERT_TRUE(base);
  const std::string variants[] = {
      // named record
      "InputBindings" + std::string(kDefaultText),
      // comments of both kinds between tokens, nested block comments, trailing text comments
      "// bindings\n/* a /* nested */ comment */" + std::string(kDefaultText) + "// end\n/* done */",
  };
  for (const auto& text : variants) {
    // Comparing with the parsed default, and not with the text, lets spelling differ while the
    // lists must stay identical in content and order.
    const auto read = read_input_bindings(text);
    ASSERT_TRUE(read) << read.error().message();
    EXPECT_EQ(*read, *base);
  }
  // fields in another order, a skipped sixth field, trailing commas and a comma after a pair's second name
  const auto reordered = read_input_bindings(
      "( player_mouse: [(SlotOneAbility, Left,),], extra: [1, 2, {\"k\": (a: Some(3))}],"
      "  player_gamepad: [], player_keyboard: [ /* none */ ], menu_gamepad: [(Back, East)],"
      "  menu_keyboard: [(Confirm, Enter), (Confirm /* same */, Enter)], )");
  ASSERT_TRUE(reordered) << reordered.error().message();
  // The comma after Left ends the pair and does not announce a third element. The unknown field
  // extra, with its nested list, map and record, is stepped over without disturbing the fields
  // that follow.
  EXPECT_EQ(reordered->player_mouse, (decltype(reordered->player_mouse){{PA::SlotOneAbility, M::Left}}));
  EXPECT_EQ(reordered->menu_keyboard.size(), 2u) << "a repeated pair is kept by the reader";
  // Confirm with Enter appears twice in the text and gives two pairs in the list, but a single
  // input in the map.
  const InputsResource inputs = build_input_maps(*reordered);
  EXPECT_EQ(inputs.menu.get(MA::Confirm).size(), 1u) << "and counts once in the map";
}

TEST(InputBindingsRead, EmptyListsBindNothing) {
  const auto read = read_input_bindings(with_field("menu_keyboard", "[]"));
  ASSERT_TRUE(read) << read.error().message();
  // All five fields are present with empty lists, which must equal a default-constructed value.
  // Leaving a field out is a different matter and is an error.
  EXPECT_EQ(*read, InputBindings{});
  const InputsResource inputs = build_input_maps(*read);
  EXPECT_TRUE(inputs.menu.empty());
  EXPECT_TRUE(inputs.player_keyboard.empty());
  EXPECT_TRUE(inputs.player_gamepad.empty());
}

TEST(InputBindingsRead, PayloadNamesAndTheirWidths) {
  const auto gamepad = read_input_bindings(with_field("menu_gamepad", "[(Confirm, Other(255)), (Back, Other(0,))]"));
  ASSERT_TRUE(gamepad) << gamepad.error().message();
  // A gamepad number takes 0 to 255, and both ends are read here. The value 256 is refused for a
  // gamepad in the fault cases.
  EXPECT_EQ(gamepad->menu_gamepad[0].second, ei::GamepadButton::make_other(255));
  EXPECT_EQ(gamepad->menu_gamepad[1].second, ei::GamepadButton::make_other(0));
  const auto mouse_other = read_input_bindings(with_field("player_mouse", "[(MoveUp, Other(256)), (MoveDown, Other(65535))]"));
  ASSERT_TRUE(mouse_other) << mouse_other.error().message();
  // The same 256 is accepted for a mouse button, whose number runs to 65535, so the two ranges
  // must not be shared.
  EXPECT_EQ(mouse_other->player_mouse[0].second, ei::MouseButton::make_other(256));
  // Native codes differ in width as well: MacOS is tried at 65535 and Android at 4294967295, the
  // largest 16-bit and 32-bit values. The Windows code is written in hexadecimal and has a
  // trailing comma.
  const auto keys = read_input_bindings(with_field(
      "player_keyboard",
      "[(MoveUp, Unidentified(Xkb(38))), (MoveUp, Unidentified(Unidentified)), (MoveUp, Unidentified(MacOS(65535))),"
      " (MoveUp, Unidentified(Android(4294967295))), (MoveUp, Unidentified(Windows(0x1F),)), (MoveUp, F35)]"));
  ASSERT_TRUE(keys) << keys.error().message();
  const auto& k = keys->player_keyboard;
  // Stops the test if the count is off, since the lines below index the list directly.
  ASSERT_EQ(k.size(), 6u);
  EXPECT_EQ(k[0].second, ei::PhysicalKey::unidentified({ei::NativeKeyCodeKind::Xkb, 38}));
  // Unidentified inside Unidentified carries no number and equals the plain key code of that name,
  // while the other native forms keep their kind and number.
  EXPECT_EQ(k[1].second, ei::PhysicalKey(K::Unidentified));
  EXPECT_EQ(k[2].second, ei::PhysicalKey::unidentified({ei::NativeKeyCodeKind::MacOS, 65535}));
  EXPECT_EQ(k[3].second, ei::PhysicalKey::unidentified({ei::NativeKeyCodeKind::Android, 4294967295u}));
  EXPECT_EQ(k[4].second, ei::PhysicalKey::unidentified({ei::NativeKeyCodeKind::Windows, 0x1F}));
  EXPECT_EQ(k[5].second, ei::PhysicalKey(K::F35));
  // every one of them a distinct input of the map
  EXPECT_EQ(build_input_maps(*keys).player_keyboard.get(PA::MoveUp).size(), 6u);
}

TEST(InputBindingsRead, EveryKeyAndButtonNameIsAccepted) {
  std::string keys = "[";
  // The names come from the engine's own lists, so a name added there is tried here without
  // editing the loop. Unidentified is the one key that needs a payload to be readable.
  for (auto name : ei::key_code_names()) {
    keys += "(MoveUp, " + std::string(name) + (name == "Unidentified" ? "(Unidentified)" : "") + "), ";
  }
  std::string pads = "[";
  // Other needs a number in both button lists, so it is written as Other(1). The comma and space
  // left after the last pair are accepted by the reader.
  for (auto name : ei::gamepad_button_names()) pads += "(MoveUp, " + std::string(name) + (name == "Other" ? "(1)" : "") + "), ";
  std::string mice = "[";
  for (auto name : ei::mouse_button_names()) mice += "(MoveUp, " + std::string(name) + (name == "Other" ? "(1)" : "") + "), ";
  const auto read = read_input_bindings("(menu_keyboard: [], menu_gamepad: [], player_keyboard: " + keys +
                                        "], player_gamepad: " + pads + "], player_mouse: " + mice + "])");
  ASSERT_TRUE(read) << read.error().message();
  const InputsResource inputs = build_input_maps(*read);
  // The player keyboard map also holds the mouse list, so its count is 195 keys plus 6 mouse
  // buttons. The sum holds only if no two names give the same input.
  EXPECT_EQ(inputs.player_keyboard.get(PA::MoveUp).size(), 195u + 6u);
  EXPECT_EQ(inputs.player_gamepad.get(PA::MoveUp).size(), 20u);
}

TEST(InputBindingsRead, Faults) {
  struct Case {
    const char* what;
    std::string text;
    ErrorKind kind;
  };
  // Inserted right after the opening parenthesis, this adds an unknown field of 200 nested lists
  // to a text that is otherwise valid. Skipping a field must respect the nesting limit too.
  const std::string deep = with_field("menu_keyboard", "[]").insert(1, "x: " + std::string(200, '[') + std::string(200, ']') + ", ");
  // Where a row uses substr(1), it drops the opening parenthesis of the all-empty text so that the
  // rest continues the fragment before it. In the duplicate row, menu_keyboard then occurs once in
  // the fragment and again in the remainder. The out-of-range numbers lie one above the largest
  // accepted value: 256, 65536 and 4294967296. A pair that is too short gives WrongLength, but a
  // third name is met where the closing parenthesis was due and gives ExpectedTupleEnd. Invalid
  // bytes are refused even inside a comment.
  const Case cases[] = {
      {"empty text", "", ErrorKind::ExpectedRecord},
      {"no parenthesis", "[menu_keyboard: []]", ErrorKind::ExpectedRecord},
      {"other record name", "Bindings" + with_field("", ""), ErrorKind::DifferentRecordName},
      {"quoted field name", "(\"menu_keyboard\": [])", ErrorKind::ExpectedIdentifier},
      {"no colon", "(menu_keyboard [])", ErrorKind::ExpectedColon},
      {"no comma between fields", "(menu_keyboard: [] menu_gamepad: [])", ErrorKind::ExpectedComma},
      {"no comma between pairs", with_field("menu_keyboard", "[(Confirm, Enter) (Back, Escape)]"), ErrorKind::ExpectedComma},
      {"duplicate field", "(menu_keyboard: [], " + with_field("", "").substr(1), ErrorKind::DuplicateField},
      {"missing fields", "(menu_keyboard: [], player_keyboard: [], player_gamepad: [])", ErrorKind::MissingField},
      {"not a list", with_field("menu_keyboard", "(Confirm, Enter)"), ErrorKind::ExpectedList},
      {"name before a pair", with_field("menu_keyboard", "[Confirm(Enter)]"), ErrorKind::ExpectedTuple},
      {"pair in brackets", with_field("menu_keyboard", "[[Confirm, Enter]]"), ErrorKind::ExpectedTuple},
      {"pair with one name", with_field("menu_keyboard", "[(Confirm)]"), ErrorKind::WrongLength},
      {"pair with no name", with_field("menu_keyboard", "[()]"), ErrorKind::WrongLength},
      {"pair with three names", with_field("menu_keyboard", "[(Confirm, Enter, Escape)]"), ErrorKind::ExpectedTupleEnd},
      {"lower-case key", with_field("menu_keyboard", "[(Confirm, enter)]"), ErrorKind::UnknownVariant},
      {"quoted key", with_field("menu_keyboard", "[(Confirm, \"Enter\")]"), ErrorKind::ExpectedIdentifier},
      {"unknown key", with_field("menu_keyboard", "[(Confirm, Return)]"), ErrorKind::UnknownVariant},
      {"player action in a menu list", with_field("menu_keyboard", "[(MoveUp, KeyW)]"), ErrorKind::UnknownVariant},
      {"menu action in a player list", with_field("player_keyboard", "[(Confirm, KeyW)]"), ErrorKind::UnknownVariant},
      {"key in a gamepad list", with_field("menu_gamepad", "[(Confirm, Enter)]"), ErrorKind::UnknownVariant},
      {"gamepad Other out of range", with_field("menu_gamepad", "[(Confirm, Other(256))]"), ErrorKind::IntegerOutOfRange},
      {"gamepad Other without payload", with_field("menu_gamepad", "[(Confirm, Other)]"), ErrorKind::ExpectedPayload},
      {"mouse Other out of range", with_field("player_mouse", "[(MoveUp, Other(65536))]"), ErrorKind::IntegerOutOfRange},
      {"mouse Other without payload", with_field("player_mouse", "[(MoveUp, Other)]"), ErrorKind::ExpectedPayload},
      {"negative payload", with_field("player_mouse", "[(MoveUp, Other(-1))]"), ErrorKind::ExpectedInteger},
      {"Unidentified without payload", with_field("player_keyboard", "[(MoveUp, Unidentified)]"), ErrorKind::ExpectedPayload},
      {"native code without number", with_field("player_keyboard", "[(MoveUp, Unidentified(Xkb))]"), ErrorKind::ExpectedPayload},
      {"unknown native code", with_field("player_keyboard", "[(MoveUp, Unidentified(Linux(3)))]"), ErrorKind::UnknownVariant},
      {"MacOS code out of range", with_field("player_keyboard", "[(MoveUp, Unidentified(MacOS(65536)))]"), ErrorKind::IntegerOutOfRange},
      {"Xkb code out of range", with_field("player_keyboard", "[(MoveUp, Unidentified(Xkb(4294967296)))]"), ErrorKind::IntegerOutOfRange},
      {"text ends inside", "(menu_keyboard: [(Confirm, Enter)", ErrorKind::UnexpectedEnd},
      {"unclosed comment", with_field("", "") + "/* open", ErrorKind::UnclosedBlockComment},
      {"trailing characters", with_field("", "") + " x", ErrorKind::TrailingCharacters},
      {"malformed skipped field", "(extra: [1 2], " + with_field("", "").substr(1), ErrorKind::ExpectedComma},
      {"nesting limit in a skipped field", deep, ErrorKind::NestingLimit},
      {"invalid UTF-8", with_field("", "") + "// \xff\xfe", ErrorKind::InvalidUtf8},
  };
  for (const auto& c : cases) {
    const auto read = read_input_bindings(c.text);
    // A result that holds a value has no error to inspect, so an accepted text ends the test here
    // and prints which case it was.
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.error().kind, c.kind) << c.what << ": " << read.error().message();
  }
}

TEST(InputBindingsRead, FaultDetailsAndPositions) {
  const auto other_name = read_input_bindings("Bindings()");
  ASSERT_FALSE(other_name);
  // For a wrong record name, name holds what was expected and found holds what the text said.
  EXPECT_EQ(other_name.error().name, "InputBindings");
  EXPECT_EQ(other_name.error().found, "Bindings");

  const auto missing = read_input_bindings("(menu_keyboard: [],\n player_keyboard: [], player_gamepad: [])");
  ASSERT_FALSE(missing);
  // Both menu_gamepad and player_mouse are absent, and the error names just the first of them.
  EXPECT_EQ(missing.error().field, "menu_gamepad");
  EXPECT_EQ(missing.error().name, "InputBindings");
  // Lines and columns count from 1. The second line starts with a space, and its closing
  // parenthesis, where the absence is noticed, is character 41.
  EXPECT_EQ(missing.error().position, (engine::ron::Position{2, 41}));

  const auto duplicate = read_input_bindings("(menu_keyboard: [], menu_keyboard: [])");
  ASSERT_FALSE(duplicate);
  // The second occurrence is refused even though three other fields are still missing at that
  // point, so the duplicate is reported ahead of them.
  EXPECT_EQ(duplicate.error().field, "menu_keyboard");
  EXPECT_EQ(duplicate.error().name, "InputBindings");

  const auto unknown_key = read_input_bindings("(menu_keyboard: [\n  (Confirm, Return)])");
  ASSERT_FALSE(unknown_key);
  EXPECT_EQ(unknown_key.error().found, "Return");
  EXPECT_EQ(unknown_key.error().name, "KeyCode");
  // The error lists the whole set of accepted names so that a message can offer them, 195 for
  // keys.
  EXPECT_EQ(unknown_key.error().expected.size(), 195u);
  EXPECT_EQ(unknown_key.error().expected.front(), "Unidentified");
  // The position marks the start of the unknown name: two spaces, the parenthesis, seven letters,
  // a comma and a space come before column 13.
  EXPECT_EQ(unknown_key.error().position, (engine::ron::Position{2, 13}));

  const auto wrong_action = read_input_bindings(with_field("menu_keyboard", "[(MoveUp, KeyW)]"));
  ASSERT_FALSE(wrong_action);
  // MoveUp is a valid player action, but a menu list is read against the menu actions alone, so
  // the error names that type and offers its 17 names.
  EXPECT_EQ(wrong_action.error().name, "MenuAction");
  EXPECT_EQ(wrong_action.error().found, "MoveUp");
  EXPECT_EQ(wrong_action.error().expected.size(), 17u);
  EXPECT_EQ(wrong_action.error().expected.back(), "PlayerReadyGamepad");

  const auto pad_name = read_input_bindings(with_field("menu_gamepad", "[(Confirm, A)]"));
  ASSERT_FALSE(pad_name);
  // The error carries the name the reader uses for the type, GamepadButton, and not the C++ enum's
  // name.
  EXPECT_EQ(pad_name.error().name, "GamepadButton");
  EXPECT_EQ(pad_name.error().expected.size(), 20u);

  const auto short_pair = read_input_bindings(with_field("menu_keyboard", "[(Confirm)]"));
  ASSERT_FALSE(short_pair);
  // The found length counts the elements read before the closing parenthesis, one here, against
  // the two that a pair needs.
  EXPECT_EQ(short_pair.error().found_length, 1u);
  EXPECT_EQ(short_pair.error().expected_length, 2u);
}

// Gives the file tests a directory under the system's temporary path. Its name contains the
// process id, which keeps test processes running at the same time apart, while tests within one
// process reuse the name and depend on TearDown having emptied it.
class InputBindingsFile : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("zephyrion_input_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Writes the bytes unchanged and returns the full path, so a call can stand directly as the
  // reader's argument. The name is placed under dir_, which SetUp must have created.
  std::filesystem::path write(const char* name, std::string_view text) {
    const auto path = dir_ / name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
  }
  std::filesystem::path dir_;
};

TEST_F(InputBindingsFile, ReadsAFileAndReportsUnreadableOrBrokenOnes) {
  // For a file the error is a finished message string, not the structured error with kind and
  // position that reading a text gives.
  const auto good = read_input_bindings_file(write("input.ron", kDefaultText));
  ASSERT_TRUE(good) << good.error();
  EXPECT_EQ(good->menu_keyboard.size(), 15u);

  const auto missing = read_input_bindings_file(dir_ / "nothing.ron");
  ASSERT_FALSE(missing);
  EXPECT_THAT(missing.error(), testing::HasSubstr("Could not read"));
  EXPECT_THAT(missing.error(), testing::HasSubstr("nothing.ron"));

  // A directory exists as a path but cannot be read as a text. Just the failure is checked, and
  // the wording is left open.
  const auto directory = read_input_bindings_file(dir_);
  ASSERT_FALSE(directory);

  const auto broken = read_input_bindings_file(write("broken.ron", "(menu_keyboard: 3)"));
  ASSERT_FALSE(broken);
  EXPECT_THAT(broken.error(), testing::HasSubstr("broken.ron: 1:"));
}

TEST(InputBindingsFilePath, IsUnderTheWorkingDirectory) {
  // The path follows the process's current directory at the time of the call, and it names the
  // same config/input.ron that start-up writes.
  EXPECT_EQ(input_bindings_path(), std::filesystem::current_path() / "config" / "input.ron");
}

}  // namespace
}  // namespace zephyrion::options::input
