// Menus: buttons, main menu, character selection, pause overlay and end screens.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::ui {

struct UiPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::ui
