#include "src/ui/game/game.hpp"

namespace zephyrion::ui {

void GameUiPlugin::build(engine::app::App&) const {}

}  // namespace zephyrion::ui
