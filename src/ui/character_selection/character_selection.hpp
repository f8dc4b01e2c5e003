#pragma once
// Character selection: joining, the carousel and readiness. The screen is not
// built yet; the plugin is the place it goes.

#include "engine/app/app.hpp"

namespace zephyrion::ui {

struct CharacterSelectionPlugin {
  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::ui
