#include "src/health/health.hpp"

namespace zephyrion::health {

void HealthPlugin::build(engine::app::App&) {}

}  // namespace zephyrion::health
