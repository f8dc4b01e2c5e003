/*
 * Builds the debug text of a button action: the kind's name, then the player slot in parentheses
 * for kinds that carry one.
 */
#include "zephyrion_interface/src/ui.hpp"

namespace zephyrion_interface::ui {

std::string_view button_action_name(ButtonAction action) noexcept {
  switch (action) {
    case ButtonAction::CharacterSelectReady: return "CharacterSelectReady";
    case ButtonAction::CharacterSelectJoin: return "CharacterSelectJoin";
    case ButtonAction::CharacterSelectRight: return "CharacterSelectRight";
    case ButtonAction::CharacterSelectLeft: return "CharacterSelectLeft";
    case ButtonAction::EnterCharacterSelection: return "EnterCharacterSelection";
    case ButtonAction::EnterOptions: return "EnterOptions";
    case ButtonAction::EnterCompendium: return "EnterCompendium";
    case ButtonAction::QuitGame: return "QuitGame";
  }
  // Reached only by a value outside the enumerators; without a default, compilers can warn about
  // an unnamed new kind.
  return "?";
}

std::string debug_string(const ButtonActionComponent& action) {
  std::string out(button_action_name(action.kind));
  if (has_player_slot(action.kind)) {
    out += '(';
    // to_string widens the slot to int, giving digits; appending the byte itself would add a raw
    // character.
    out += std::to_string(action.player_slot);
    out += ')';
  }
  return out;
}

}  // namespace zephyrion_interface::ui
