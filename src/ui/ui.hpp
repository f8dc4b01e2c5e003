// Menus: buttons, main menu, character selection, pause overlay and end screens.
//
// UiPlugin is the one entry of the game's UI into the app. Its build, in
// order: registers the ButtonActionComponent event; adds GameUiPlugin,
// MainMenuUIPlugin and CharacterSelectionPlugin; adds bouncing_prompt_system
// and button_action_change_state_system to Update in every state; runs
// setup_game_over_system and setup_victory_system on entering GameOver and
// Victory, and setup_pause_system on entering GameStates::Paused. It adds the
// engine's UiRenderPlugin (layout, interaction, drawing) when that is not
// there yet.
#pragma once

#include "engine/app/app.hpp"

namespace zephyrion::ui {

struct UiPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion::ui
