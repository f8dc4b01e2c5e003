// Building the player ships when a game starts, one per joined player.
//
// Each ship gets its character's sprite, a dynamic body with locked rotation
// and a box collider (`collider_dimensions` times the sprite scale, given as
// half-extents and scaled once more with the ship), the input map of its
// player (the keyboard map, or the gamepad map bound to that player's pad),
// the player components, health, and its ability entities as children, slot
// one first. With two or more slots each ship also gets an outline, red for
// player one and blue for the others. One ship stands at the centre; with two
// or more slots player one stands at -d and the others at +d.
//
// A joined player whose character has no data stops the game: the error is
// logged and the app is asked to exit with status 1.
#pragma once

#include <cstdint>

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/input/devices.hpp"
#include "src/assets/player.hpp"
#include "zephyrion_interface/src/abilities.hpp"
#include "zephyrion_interface/src/character.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"
#include "zephyrion_interface/src/input.hpp"
#include "zephyrion_interface/src/player.hpp"

namespace zephyrion::player {

// The input layer's pad id of a joined gamepad player.
engine::input::GamepadId gamepad_id_of(std::uint64_t id) noexcept;

void spawn_players_system(engine::ecs::Commands commands,
                          engine::ecs::Res<zephyrion_interface::character::CharactersResource> characters,
                          engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
                          engine::ecs::Res<zephyrion_interface::input::InputsResource> inputs,
                          engine::ecs::Res<assets::PlayerAssets> images,
                          engine::ecs::Res<zephyrion_interface::player::PlayersResource> players,
                          engine::ecs::Res<zephyrion_interface::abilities::AbilitiesResource> abilities,
                          engine::ecs::EventWriter<engine::app::AppExit> exit);

}  // namespace zephyrion::player
