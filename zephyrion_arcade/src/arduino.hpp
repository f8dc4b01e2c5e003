// The arcade cabinet's button lights over a serial link.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion_arcade::arduino {

struct ArcadeArduinoPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion_arcade::arduino
