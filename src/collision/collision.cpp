#include "src/collision/collision.hpp"

namespace zephyrion::collision {

void CollisionPlugin::build(engine::app::App&) {}

}  // namespace zephyrion::collision
