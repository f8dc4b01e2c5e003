// The states plugin: the asset-loading state, the chained system sets, pause,
// resume and reset, and the per-state clean-up of screen entities.
#pragma once

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/input/action_state.hpp"
#include "zephyrion_interface/src/input.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::states {

using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;

struct StatesPlugin {
  void build(engine::app::App& app);
};

using MenuActionState = engine::input::ActionState<zephyrion_interface::input::MenuAction>;

// The action state of the one entity marked MainMenuExplorer; stops the
// program when there is not exactly one.
const MenuActionState& main_menu_explorer_state(
    engine::ecs::Query<const MenuActionState&, engine::ecs::With<zephyrion_interface::input::MainMenuExplorer>>& q);

// Leaves a paused game, the game-over or the victory screen for the main menu
// when Reset is released.
void start_mainmenu_system(
    engine::ecs::Query<const MenuActionState&, engine::ecs::With<zephyrion_interface::input::MainMenuExplorer>> explorer,
    engine::ecs::ResMut<engine::ecs::NextState<AppStates>> next_app,
    engine::ecs::ResMut<engine::ecs::NextState<GameStates>> next_game);

// Registers the set chains of the game: entry into Game and the update chain.
void configure_game_sets(engine::app::App& app);

// Everything the plugin registers after the loading state: the set chains,
// pause and resume, the clean-up of each screen, and reset to the main menu.
void add_state_systems(engine::app::App& app);

}  // namespace zephyrion::states
