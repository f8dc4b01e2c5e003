// The game's plugin group: every feature plugin plus the audio and physics
// engines, in the order they are built.
#pragma once

#include "engine/app/plugin_group.hpp"

namespace zephyrion {

struct ZephyrionGamePlugins {
  engine::app::PluginGroupBuilder build() const;
};

// The group the program starts with: on the arcade cabinet (`arcade`) the
// lights and the options in arcade mode are added again, which moves them to
// the end, after the database.
engine::app::PluginGroupBuilder game_plugin_group(bool arcade);

}  // namespace zephyrion
