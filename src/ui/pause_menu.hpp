#pragma once
// The pause overlay: a faint grey veil over the window with the pulsing
// restart prompt in its centre.
//
// setup_pause_system runs on entering GameStates::Paused (UiPlugin wires it):
// a full-window absolute root, background (0.5, 0.5, 0.5, 0.1), carrying
// PauseCleanup and PauseUI; under it a 400 x 100 px image with automatic
// margins showing "texture/restart_game_prompt_arcade.png" on the arcade
// cabinet and "texture/restart_game_prompt_keyboard.png" otherwise, pulsing
// through a BouncingPromptComponent (2 s repeating timer). The picture loads
// in the background; the overlay is spawned whether or not it ever loads.
// Leaving Paused despawns it through PauseCleanup.

#include "engine/assets/asset_server.hpp"
#include "engine/ecs/ecs.hpp"
#include "zephyrion_interface/src/game.hpp"

namespace zephyrion::ui {

// Names the overlay's root node.
struct PauseUI {};

inline constexpr const char* kRestartPromptKeyboard = "texture/restart_game_prompt_keyboard.png";
inline constexpr const char* kRestartPromptArcade = "texture/restart_game_prompt_arcade.png";

void setup_pause_system(engine::ecs::Commands commands, engine::ecs::ResMut<engine::assets::AssetServer> asset_server,
                        engine::ecs::Res<zephyrion_interface::game::PlayingOnArcadeResource> arcade);

}  // namespace zephyrion::ui
