/*
 * Assembles the game's UI in the app: the render plugin first if needed, then the button event,
 * the screen plugins and the systems shared between screens. Per-frame systems go to Update, while
 * each overlay or end screen is built once per entry into its state.
 */
#include "src/ui/ui.hpp"

#include "engine/ecs/ecs.hpp"
#include "engine/ui/render_glue.hpp"
#include "src/ui/button.hpp"
#include "src/ui/character_selection/character_selection.hpp"
#include "src/ui/end_screens.hpp"
#include "src/ui/game/game.hpp"
#include "src/ui/main_menu/main_menu.hpp"
#include "src/ui/pause_menu.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui {

void UiPlugin::build(engine::app::App& app) {
  // Adding a plugin a second time throws, so the check lets another part of the app add the render
  // plugin first.
  if (!app.is_plugin_added<engine::ui::UiRenderPlugin>()) app.add_plugins(engine::ui::UiRenderPlugin{});
  app.add_event<ButtonActionComponent>();
  app.add_plugins(GameUiPlugin{});
  app.add_plugins(MainMenuUIPlugin{});
  app.add_plugins(CharacterSelectionPlugin{});
  // These systems have no run condition: they run every frame in every state and act on whatever
  // matching entities exist.
  app.add_systems(engine::app::Update,
                  engine::ecs::systems(engine::ecs::system(bouncing_prompt_system, "bouncing_prompt_system"),
                                       engine::ecs::system(button_action_change_state_system,
                                                           "button_action_change_state_system"),
                                       engine::ecs::system(fit_end_screen_statistics_system,
                                                           "fit_end_screen_statistics_system")));
  app.add_systems(engine::ecs::OnEnter(zephyrion_interface::states::AppStates::GameOver),
                  engine::ecs::system(setup_game_over_system, "setup_game_over_system"));
  app.add_systems(engine::ecs::OnEnter(zephyrion_interface::states::AppStates::Victory),
                  engine::ecs::system(setup_victory_system, "setup_victory_system"));
  // Pausing is a value of GameStates, a separate state machine from the AppStates used above.
  app.add_systems(engine::ecs::OnEnter(zephyrion_interface::states::GameStates::Paused),
                  engine::ecs::system(setup_pause_system, "setup_pause_system"));
}

}  // namespace zephyrion::ui
