/*
 * Finds an action's name in the variant table that also serves the bindings file, so both share
 * one spelling.
 */
#include "zephyrion_interface/src/input.hpp"

namespace zephyrion_interface::input {

namespace {
template <class A>
std::string_view name_of(A action) {
  for (const auto& entry : engine::ron::Enum<A>::variants) {
    if (entry.value == action) return entry.name;
  }
  // A value not in the table gives an empty view.
  return {};
}
}  // namespace

std::string_view menu_action_name(MenuAction action) { return name_of(action); }
std::string_view player_action_name(PlayerAction action) { return name_of(action); }

}  // namespace zephyrion_interface::input
