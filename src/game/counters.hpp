// Per-game play counters: shots, hits and kills.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::game::counters {

struct CountingMetricsPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::game::counters
