// Character selection: what the selection screen tells the rest of the game.
// minimal until the owner fills it
#pragma once

#include <cstdint>

namespace zephyrion_interface::character_selection {

// A player joined on the selection screen; `player_idx` is the slot (0 for
// the first player).
struct PlayerJoinEvent {
  std::uint8_t player_idx = 0;
};

}  // namespace zephyrion_interface::character_selection
