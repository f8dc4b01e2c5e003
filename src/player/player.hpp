// The players: characters, abilities, spawning, movement, death.
//
// `PlayerPlugin` maps the player actions from the devices, registers
// `ActivateAbilityEvent`, reads the built-in characters, abilities and
// ability-descriptions texts (a text that does not read stops the program),
// inserts those resources, the empty `PlayersResource` and the empty
// `InputRestrictionsAtSpawn`, and adds the player systems: spawning on
// entering the game; steering, leaning, death, abilities and cooldowns every
// frame of play; the clearing of the joined players between games.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::player {

struct PlayerPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::player
