/*
 * Wires the application's states together: loading, the order of the game's system sets, pausing,
 * the way back to the main menu and the cleanup on leaving a state. `StatesPlugin::build` adds the
 * loading state and leaves the rest to `add_state_systems`, which can also be called without any
 * asset manifests. Systems that react to menu input get it through `main_menu_explorer_state`,
 * which insists on exactly one explorer entity.
 */
#include "src/states/states.hpp"

#include "src/sets.hpp"
#include "src/states/loading.hpp"
#include "src/states/pause.hpp"

namespace zephyrion::states {

using namespace engine::ecs;
using engine::app::Update;
using zephyrion_interface::input::MainMenuExplorer;
using zephyrion_interface::input::MenuAction;
namespace st = zephyrion_interface::states;

const MenuActionState& main_menu_explorer_state(Query<const MenuActionState&, With<MainMenuExplorer>>& q) {
  auto single = q.single();
  // `fail` must not return, since the next line dereferences the result without another check.
  if (!single) fail(single.message());
  return *single.value;
}

void start_mainmenu_system(Query<const MenuActionState&, With<MainMenuExplorer>> explorer,
                           ResMut<NextState<AppStates>> next_app, ResMut<NextState<GameStates>> next_game) {
  const auto& actions = main_menu_explorer_state(explorer);
  if (!actions.just_released(MenuAction::Reset)) return;
  next_app->set(AppStates::MainMenu);
  // Both machines are set because this also runs from the pause menu: with only the first line,
  // `GameStates` would stay `Paused` and the next game would start paused.
  next_game->set(GameStates::Playing);
}

void configure_game_sets(engine::app::App& app) {
  app.configure_sets(OnEnter(AppStates::Game),
                     chain_sets(GameEnterSet::Initialize, GameEnterSet::BuildLevel, GameEnterSet::SpawnPlayer,
                                GameEnterSet::BuildUi));
  // The order matters within a frame: behaviours execute before movement, for instance, and
  // cleanup comes last. A new set has to be placed in this chain to get a defined position.
  app.configure_sets(Update, chain_sets(GameUpdateSet::Level, GameUpdateSet::Spawn, GameUpdateSet::NextLevel,
                                        GameUpdateSet::UpdateUi, GameUpdateSet::SetTargetBehavior,
                                        GameUpdateSet::ContactCollision, GameUpdateSet::IntersectionCollision,
                                        GameUpdateSet::ExecuteBehavior, GameUpdateSet::ApplyDisconnectedBehaviors,
                                        GameUpdateSet::Movement, GameUpdateSet::Abilities, GameUpdateSet::ChangeState,
                                        GameUpdateSet::Cleanup));
}

void StatesPlugin::build(engine::app::App& app) {
  configure_loading_state(app);
  add_state_systems(app);
}

void add_state_systems(engine::app::App& app) {
  configure_game_sets(app);
  // The pause systems and the finishing system take this resource as a parameter, so it is created
  // before they are added.
  app.init_resource<HeldMenuSounds>();
  app.add_systems(engine::app::Startup, system(load_menu_input_sound_system, "load_menu_input_sound_system"));
  // Without a state condition, so a sound held back at a pause is still finished whatever state
  // follows.
  app.add_systems(engine::app::PostUpdate, system(finish_held_menu_sounds_system, "finish_held_menu_sounds_system"));
  app.add_systems(Update, system(open_pause_menu_system, "open_pause_menu_system")
                              .run_if(in_state(AppStates::Game) && in_state(GameStates::Playing)));
  app.add_systems(OnExit(AppStates::MainMenu), system(clear_state_system<st::MainMenuCleanup>, "clear_state_system"));
  app.add_systems(OnExit(AppStates::Game), system(clear_state_system<st::GameCleanup>, "clear_state_system"));
  app.add_systems(OnExit(AppStates::GameOver), system(clear_state_system<st::GameOverCleanup>, "clear_state_system"));
  app.add_systems(OnExit(AppStates::Victory), system(clear_state_system<st::VictoryCleanup>, "clear_state_system"));
  app.add_systems(OnExit(AppStates::CharacterSelection),
                  system(clear_state_system<st::CharacterSelectionCleanup>, "clear_state_system"));
  // Tied to leaving `Paused`, so it runs both on resuming and on going from the pause to the main
  // menu.
  app.add_systems(OnExit(GameStates::Paused), system(clear_state_system<st::PauseCleanup>, "clear_state_system"));
  app.add_systems(Update, system(close_pause_menu_system, "close_pause_menu_system").run_if(in_state(GameStates::Paused)));
  // Registered once per state that offers the way back; the third needs `Paused` as well, so the
  // reset action does nothing during play.
  app.add_systems(Update, system(start_mainmenu_system, "start_mainmenu_system").run_if(in_state(AppStates::Victory)));
  app.add_systems(Update, system(start_mainmenu_system, "start_mainmenu_system").run_if(in_state(AppStates::GameOver)));
  app.add_systems(Update, system(start_mainmenu_system, "start_mainmenu_system")
                              .run_if(in_state(AppStates::Game) && in_state(GameStates::Paused)));
}

}  // namespace zephyrion::states
