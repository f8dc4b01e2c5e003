// The game's plugin group: every feature plugin plus the audio and physics
// engines, in the order they are built.
#pragma once

#include "engine/app/plugin_group.hpp"

namespace zephyrion {

struct ZephyrionGamePlugins {
  engine::app::PluginGroupBuilder build() const;
};

}  // namespace zephyrion
