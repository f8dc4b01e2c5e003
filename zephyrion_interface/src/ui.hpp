#pragma once
// What a UI button does.
//
// `ButtonActionComponent` is both the component on a button and the event
// sent when the button (or an input standing for it) is activated. Its kind's
// stored tag is the declaration order below. Three kinds carry the 0-based
// player slot they act for (`CharacterSelectReady`, `CharacterSelectRight`,
// `CharacterSelectLeft`); the others carry nothing and keep `player_slot` at 0,
// so == compares kind and, where present, payload.
//
//   ButtonActionComponent quit = ButtonAction::QuitGame;            // implicit
//   auto ready = ButtonActionComponent::character_select_ready(1);
//
// Debug names: the kind's name, with the slot in parentheses where the kind
// has one ("CharacterSelectReady(1)", "QuitGame").

#include <cstdint>
#include <string>
#include <string_view>

namespace zephyrion_interface::ui {

enum class ButtonAction : std::uint8_t {
  CharacterSelectReady,
  CharacterSelectJoin,
  CharacterSelectRight,
  CharacterSelectLeft,
  EnterCharacterSelection,
  EnterOptions,
  EnterCompendium,
  QuitGame,
};

// Whether the kind carries a player slot.
constexpr bool has_player_slot(ButtonAction a) noexcept {
  return a == ButtonAction::CharacterSelectReady || a == ButtonAction::CharacterSelectRight ||
         a == ButtonAction::CharacterSelectLeft;
}

struct ButtonActionComponent {
  ButtonAction kind = ButtonAction::EnterCharacterSelection;
  std::uint8_t player_slot = 0;  // only for the kinds with a slot

  constexpr ButtonActionComponent() = default;
  constexpr ButtonActionComponent(ButtonAction k) : kind(k) {}  // NOLINT: implicit on purpose
  static constexpr ButtonActionComponent character_select_ready(std::uint8_t slot) {
    return with_slot(ButtonAction::CharacterSelectReady, slot);
  }
  static constexpr ButtonActionComponent character_select_right(std::uint8_t slot) {
    return with_slot(ButtonAction::CharacterSelectRight, slot);
  }
  static constexpr ButtonActionComponent character_select_left(std::uint8_t slot) {
    return with_slot(ButtonAction::CharacterSelectLeft, slot);
  }

  friend constexpr bool operator==(const ButtonActionComponent&, const ButtonActionComponent&) = default;

 private:
  static constexpr ButtonActionComponent with_slot(ButtonAction k, std::uint8_t slot) {
    ButtonActionComponent a(k);
    a.player_slot = slot;
    return a;
  }
};

std::string_view button_action_name(ButtonAction action) noexcept;
std::string debug_string(const ButtonActionComponent& action);

}  // namespace zephyrion_interface::ui
