// Run progression: runs, levels, phases and formations.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::run {

struct RunPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::run
