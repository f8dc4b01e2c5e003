/*
 * Answers two questions about a UserInput: whether it is active in a snapshot, and how to name it
 * in text. Both visit the variant with one handler per alternative, so a new alternative in
 * UserInput needs a handler in each.
 */
#include "engine/input/user_input.hpp"

namespace engine::input {

namespace {
// Merges several lambdas into one callable by inheriting their call operators; overload resolution
// then picks the handler from the type the variant holds.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;
}  // namespace

bool input_active(const UserInput& input, const InputDevices& devices, std::optional<GamepadId> pad) {
  return std::visit(Overloaded{
                        [&](const PhysicalKey& key) { return devices.keyboard.active(key); },
                        [&](const MouseButton& button) { return devices.mouse.active(button); },
                        [&](const GamepadButton& button) { return devices.gamepad_button_active(pad, button); },
                    },
                    input);
}

std::string describe(const UserInput& input) {
  // Built by appending: GCC 12 wrongly warns (-Wrestrict) about
  // `"literal" + std::string` once it is inlined.
  const auto in_brackets = [](std::string& text, std::string_view inner) {
    text += '(';
    text += inner;
    text += ')';
  };
  return std::visit(
      Overloaded{
          [&](const PhysicalKey& key) {
            std::string text = "key ";
            text += key_code_name(key.code);
            // A key without a known code is told apart by its native code, so brackets nest: a
            // native kind named K with code 30 adds (K(30)).
            if (key.code == KeyCode::Unidentified) {
              // The kind's enum value indexes the name table, so the two must keep the same order.
              const auto kind = static_cast<std::size_t>(key.native.kind);
              std::string native(native_key_code_kind_names()[kind]);
              if (key.native.kind != NativeKeyCodeKind::Unidentified) in_brackets(native, std::to_string(key.native.code));
              in_brackets(text, native);
            }
            return text;
          },
          [&](const MouseButton& button) {
            std::string text = "mouse ";
            text += mouse_button_name(button.type);
            if (button.type == MouseButtonType::Other) in_brackets(text, std::to_string(button.other));
            return text;
          },
          [&](const GamepadButton& button) {
            std::string text = "gamepad ";
            text += gamepad_button_name(button.type);
            if (button.type == GamepadButtonType::Other) in_brackets(text, std::to_string(button.other));
            return text;
          },
      },
      input);
}

}  // namespace engine::input
