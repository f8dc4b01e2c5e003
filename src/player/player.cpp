#include "src/player/player.hpp"

namespace zephyrion::player {

void PlayerPlugin::build(engine::app::App&) {}

}  // namespace zephyrion::player
