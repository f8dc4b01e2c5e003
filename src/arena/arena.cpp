#include "src/arena/arena.hpp"

namespace zephyrion::arena {

void ArenaPlugin::build(engine::app::App&) {}

}  // namespace zephyrion::arena
