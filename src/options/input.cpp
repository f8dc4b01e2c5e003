/*
 * Turns the text of the input bindings file into the input maps the game looks actions up in. The
 * reader of the notation calls the three Custom::read functions for key, gamepad and mouse names,
 * and each of them finds its name in a table and casts the index to an enumerator. The resulting
 * InputBindings goes through build_input_maps, which merges the five lists into three maps.
 * spawn_menu_explorer_system then gives the menu map to an entity, so the maps must be in
 * InputsResource before it runs.
 */
#include "src/options/input.hpp"

#include "engine/input/action_state.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace ron = engine::ron;
namespace ei = engine::input;

namespace {

// Reads a variant name from `names`; the index of the name found. Fails like
// the notation's enumerations: ExpectedIdentifier, or UnknownVariant with the
// accepted names and `enum_name`.
std::size_t read_variant_name(ron::Parser& p, std::span<const std::string_view> names, std::string_view enum_name) {
  // The position is taken before the identifier is consumed, so an unknown name is reported where
  // it starts and not after it.
  const std::size_t start = p.mark();
  const std::optional<std::string_view> id = p.try_identifier();
  // The fail calls must not return, because the loop below dereferences id without a further
  // check.
  if (!id) p.fail_expected(ron::ErrorKind::ExpectedIdentifier);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Callers cast this index straight to an enumerator, so each name table has to stay in the
    // order of its enumeration.
    if (names[i] == *id) return i;
  }
  ron::Error error{.kind = ron::ErrorKind::UnknownVariant, .name = std::string(enum_name), .found = std::string(*id)};
  error.expected.assign(names.begin(), names.end());
  p.fail_at(start, std::move(error));
}

// Reads `(<integer>)` after a variant name that carries one.
template <class I>
I read_number_payload(ron::Parser& p, std::string_view variant) {
  if (p.peek() != '(') {
    p.fail_expected(ron::Error{.kind = ron::ErrorKind::ExpectedPayload, .name = std::string(variant)});
  }
  auto guard = p.enter('(');
  const I value = p.read_integer<I>();
  // The result is ignored, which makes a trailing comma optional: both (5) and (5,) are accepted.
  p.consume(',');
  p.expect(')', ron::ErrorKind::ExpectedTupleEnd);
  return value;
}

ei::NativeKeyCode read_native_key_code(ron::Parser& p) {
  const auto names = ei::native_key_code_kind_names();
  const auto kind = static_cast<ei::NativeKeyCodeKind>(read_variant_name(p, names, "NativeKeyCode"));
  const std::string_view name = names[static_cast<std::size_t>(kind)];
  switch (kind) {
    // This kind carries no number, so nothing after the name is consumed here.
    case ei::NativeKeyCodeKind::Unidentified:
      return {};
    case ei::NativeKeyCodeKind::MacOS:
    case ei::NativeKeyCodeKind::Windows:
      return {kind, read_number_payload<std::uint16_t>(p, name)};
    case ei::NativeKeyCodeKind::Android:
    case ei::NativeKeyCodeKind::Xkb:
      // Leaves the switch for the 32-bit read below. A kind added without a case of its own would
      // end up there too.
      break;
  }
  return {kind, read_number_payload<std::uint32_t>(p, name)};
}

}  // namespace

void ron::Custom<ei::PhysicalKey>::read(Parser& p, ei::PhysicalKey& out) {
  const auto code = static_cast<ei::KeyCode>(read_variant_name(p, ei::key_code_names(), "KeyCode"));
  if (code != ei::KeyCode::Unidentified) {
    out = ei::PhysicalKey(code);
    return;
  }
  // Only Unidentified gets this far, and it wraps a second name: in Unidentified(Xkb(38)) the
  // inner call consumes Xkb(38), and the outer closing parenthesis is checked here.
  if (p.peek() != '(') p.fail_expected(Error{.kind = ErrorKind::ExpectedPayload, .name = "Unidentified"});
  auto guard = p.enter('(');
  const ei::NativeKeyCode native = read_native_key_code(p);
  p.consume(',');
  p.expect(')', ErrorKind::ExpectedTupleEnd);
  out = ei::PhysicalKey::unidentified(native);
}

void ron::Custom<ei::GamepadButton>::read(Parser& p, ei::GamepadButton& out) {
  const auto type = static_cast<ei::GamepadButtonType>(read_variant_name(p, ei::gamepad_button_names(), "GamepadButton"));
  out = type == ei::GamepadButtonType::Other ? ei::GamepadButton::make_other(read_number_payload<std::uint8_t>(p, "Other"))
                                             : ei::GamepadButton(type);
}

void ron::Custom<ei::MouseButton>::read(Parser& p, ei::MouseButton& out) {
  const auto type = static_cast<ei::MouseButtonType>(read_variant_name(p, ei::mouse_button_names(), "MouseButton"));
  out = type == ei::MouseButtonType::Other ? ei::MouseButton::make_other(read_number_payload<std::uint16_t>(p, "Other"))
                                           : ei::MouseButton(type);
}

namespace zephyrion::options::input {

ron::Expected<InputBindings, ron::Error> read_input_bindings(std::string_view text) {
  return ron::from_str<InputBindings>(text);
}

std::filesystem::path input_bindings_path() { return std::filesystem::current_path() / "config" / "input.ron"; }

ron::Expected<InputBindings, std::string> read_input_bindings_file(const std::filesystem::path& path) {
  // Reads errno when called, so it has to run straight after the failed call. On a read error the
  // message is built before the unique_ptr closes the file, so fclose cannot replace the reason.
  const auto failure = [&] { return ron::unexpected("Could not read " + path.string() + ": " + std::strerror(errno)); };
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return failure();
  std::string text;
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) text.append(buffer, got);
  // fread gives 0 both at the end of the file and on an error; only ferror tells them apart, and
  // without it a partly read file would be parsed as if it were whole.
  if (std::ferror(file.get()) != 0) return failure();
  auto bindings = read_input_bindings(text);
  if (!bindings) return ron::unexpected(path.string() + ": " + bindings.error().message());
  return std::move(bindings).value();
}

namespace {
template <class Action, class Input>
void add_pairs(ei::InputMap<Action>& map, const std::vector<std::pair<Action, Input>>& pairs) {
  for (const auto& [action, input] : pairs) map.insert(action, ei::UserInput(input));
}
}  // namespace

// Keyboard and mouse share one map, so an action can be reached from either: with the default text
// SlotOneAbility in player_keyboard gets both Space and the left mouse button.
InputsResource build_input_maps(const InputBindings& bindings) {
  InputsResource inputs;
  add_pairs(inputs.menu, bindings.menu_keyboard);
  add_pairs(inputs.menu, bindings.menu_gamepad);
  add_pairs(inputs.player_keyboard, bindings.player_keyboard);
  add_pairs(inputs.player_keyboard, bindings.player_mouse);
  add_pairs(inputs.player_gamepad, bindings.player_gamepad);
  return inputs;
}

void spawn_menu_explorer_system(engine::ecs::Res<InputsResource> inputs, engine::ecs::Commands commands) {
  commands.spawn(ei::ActionState<MenuAction>{}, inputs->menu, zephyrion_interface::input::MainMenuExplorer{});
}

}  // namespace zephyrion::options::input
