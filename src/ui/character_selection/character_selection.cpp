#include "src/ui/character_selection/character_selection.hpp"

namespace zephyrion::ui {

void CharacterSelectionPlugin::build(engine::app::App&) const {}

}  // namespace zephyrion::ui
