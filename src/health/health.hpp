// Health, armor and shields: damage and regeneration.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::health {

struct HealthPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::health
