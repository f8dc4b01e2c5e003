// The player entities.
#pragma once

namespace zephyrion_interface::player {

// Marks every player entity.
struct PlayerComponent {};

}  // namespace zephyrion_interface::player
