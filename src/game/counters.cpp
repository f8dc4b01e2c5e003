#include "src/game/counters.hpp"

namespace zephyrion::game::counters {

void CountingMetricsPlugin::build(engine::app::App&) {}

}  // namespace zephyrion::game::counters
