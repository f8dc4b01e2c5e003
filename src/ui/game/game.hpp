#pragma once
// The in-game HUD over the play field. Not built yet; the plugin is the place
// it goes.

#include "engine/app/app.hpp"

namespace zephyrion::ui {

struct GameUiPlugin {
  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::ui
