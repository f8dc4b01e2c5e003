// Character selection: what the selection screen tells the rest of the game.
#pragma once

#include <cstdint>

#include "zephyrion_interface/src/player.hpp"

namespace zephyrion_interface::character_selection {

// A player joined on the selection screen: `player_idx` is the slot (0 for
// the first player), `input` the device the player joined with. Sent once
// per join, after the player was added to `PlayersResource`; the selection
// screen builds the player's slot from it and the arcade lights light the
// player's buttons.
struct PlayerJoinEvent {
  std::uint8_t player_idx = 0;
  player::PlayerInput input;
  friend bool operator==(const PlayerJoinEvent&, const PlayerJoinEvent&) = default;
};

}  // namespace zephyrion_interface::character_selection
