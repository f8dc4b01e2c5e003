// The statistics and options database.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion_storage::plugin {

struct DBPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion_storage::plugin
