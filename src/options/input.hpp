#pragma once
// The input bindings file `config/input.ron` and the input maps built from it.
//
// `InputBindings` is the record the file holds: five lists of (action, input)
// pairs, kept in text order with repeats. Reading it never throws; a fault
// comes back as the reader's error (kind, details, line and column):
//
//   auto bindings = read_input_bindings(text);          // Expected<InputBindings, engine::ron::Error>
//   auto file = read_input_bindings_file(input_bindings_path());   // Expected<..., std::string>
//   InputsResource inputs = build_input_maps(*bindings);
//
// Input names in the file: keyboard keys by their W3C `code` names, with
// Unidentified(<native code>) for keys without one (native codes: Unidentified,
// Android(u32), MacOS(u16), Windows(u16), Xkb(u32)); gamepad buttons South ..
// DPadRight and Other(u8); mouse buttons Left, Right, Middle, Back, Forward and
// Other(u16). An unknown name fails naming the enumeration `KeyCode`,
// `GamepadButton`, `MouseButton` or `NativeKeyCode`.

#include "engine/ecs/ecs.hpp"
#include "engine/input/buttons.hpp"
#include "engine/input/key_code.hpp"
#include "engine/ron/reader.hpp"
#include "zephyrion_interface/src/input.hpp"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zephyrion::options::input {

using zephyrion_interface::input::InputsResource;
using zephyrion_interface::input::MenuAction;
using zephyrion_interface::input::PlayerAction;

struct InputBindings {
  std::vector<std::pair<MenuAction, engine::input::PhysicalKey>> menu_keyboard;
  std::vector<std::pair<MenuAction, engine::input::GamepadButton>> menu_gamepad;
  std::vector<std::pair<PlayerAction, engine::input::PhysicalKey>> player_keyboard;
  std::vector<std::pair<PlayerAction, engine::input::GamepadButton>> player_gamepad;
  std::vector<std::pair<PlayerAction, engine::input::MouseButton>> player_mouse;

  friend bool operator==(const InputBindings&, const InputBindings&) = default;
};

engine::ron::Expected<InputBindings, engine::ron::Error> read_input_bindings(std::string_view text);

// <working directory>/config/input.ron; throws std::filesystem::filesystem_error
// when the working directory cannot be determined.
std::filesystem::path input_bindings_path();

// Reads and parses the file. Errors: "Could not read <path>: <reason>" when
// the file cannot be read, or "<path>: <line>:<column>: <fault>" when it does
// not parse (invalid UTF-8 included).
engine::ron::Expected<InputBindings, std::string> read_input_bindings_file(const std::filesystem::path& path);

// The three maps: `menu` from menu_keyboard then menu_gamepad, `player_keyboard`
// from player_keyboard then player_mouse, `player_gamepad` from player_gamepad;
// repeated pairs count once; no associated gamepad.
InputsResource build_input_maps(const InputBindings& bindings);

// Start-up: spawns the one shared menu-input entity: an empty MenuAction
// action state, a copy of InputsResource::menu and MainMenuExplorer.
void spawn_menu_explorer_system(engine::ecs::Res<InputsResource> inputs, engine::ecs::Commands commands);

}  // namespace zephyrion::options::input

template <>
struct engine::ron::Record<zephyrion::options::input::InputBindings> {
  using B = zephyrion::options::input::InputBindings;
  static constexpr std::string_view name = "InputBindings";
  static constexpr auto fields = std::tuple{
      field("menu_keyboard", &B::menu_keyboard),
      field("menu_gamepad", &B::menu_gamepad),
      field("player_keyboard", &B::player_keyboard),
      field("player_gamepad", &B::player_gamepad),
      field("player_mouse", &B::player_mouse),
  };
};

template <>
struct engine::ron::Custom<engine::input::PhysicalKey> {
  static void read(Parser& p, engine::input::PhysicalKey& out);
};
template <>
struct engine::ron::Custom<engine::input::GamepadButton> {
  static void read(Parser& p, engine::input::GamepadButton& out);
};
template <>
struct engine::ron::Custom<engine::input::MouseButton> {
  static void read(Parser& p, engine::input::MouseButton& out);
};
