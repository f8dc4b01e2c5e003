// Gamepads that come and go during a game.
//
// A pad unplugged mid-game simply stops pressing anything, so its ship idles
// (steering decelerates it, no ability fires). The input layer gives a pad
// plugged back in a new id: the ship is bound to it again once a connected pad
// that no ship uses is the same device as the one it lost (same GUID, and the
// same serial where both report one; engine/input/devices.hpp). No other pad
// takes the ship over, whether or not its owner joined the game.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/input/devices.hpp"
#include "engine/input/input_map.hpp"
#include "zephyrion_interface/src/input.hpp"
#include "zephyrion_interface/src/player.hpp"

namespace zephyrion::player {

void rebind_reconnected_gamepads_system(
    engine::ecs::Res<engine::input::InputDevices> devices,
    engine::ecs::Query<engine::ecs::Mut<engine::input::InputMap<zephyrion_interface::input::PlayerAction>>,
                       engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        ships);

}  // namespace zephyrion::player
