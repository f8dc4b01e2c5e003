// The 3-D background scenery behind menus and play.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::background {

struct BackgroundPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::background
