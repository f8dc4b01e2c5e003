/*
 * Builds the headless world the HUD tests run in, with fixed character data and an empty run.
 * Resources, events and layout are in place before GameUiPlugin is added, and one frame runs
 * before the constructor returns. A test therefore starts in the main menu and can still change
 * players or characters before it enters the game.
 */
#include "tests/src/ui/hud_fixture.hpp"

#include "engine/ecs/state.hpp"

namespace zephyrion::ui::test {

using namespace zephyrion_interface;  // NOLINT(google-build-using-namespace)

character::CharactersResource test_characters() {
  character::CharactersResource r;
  character::Character captain;
  captain.name = "Captain";
  captain.health = 100;
  captain.shields = 50;
  captain.slot_1_ability = abilities::SlotOneAbilityType::StandardBlast;
  captain.slot_2_ability = abilities::SlotTwoAbilityType::Charge;
  // Copied after health and shields are set, so both characters share 100 and 50 and differ only
  // in name and abilities.
  character::Character juggernaut = captain;
  juggernaut.name = "Juggernaut";
  juggernaut.slot_1_ability = abilities::SlotOneAbilityType::StandardBullet;
  juggernaut.slot_2_ability = abilities::SlotTwoAbilityType::MegaBlast;
  r.characters[CharacterType::Captain] = captain;
  r.characters[CharacterType::Juggernaut] = juggernaut;
  return r;
}

HudApp::HudApp(std::vector<CharacterType> joined, engine::ui::Size window, std::chrono::nanoseconds step) : h_(step) {
  auto& app = h_.app();
  app.init_state(AppStates::MainMenu);
  app.init_state(GameStates::Playing);
  app.add_plugins(engine::ui::UiLayoutPlugin{});
  app.insert_resource(engine::ui::UiViewport{window});
  app.insert_resource(make_hud_assets(world()));

  player::PlayersResource players;
  // The position in the list is the player's slot, so order matters: the first entry becomes
  // player one.
  for (CharacterType c : joined) players.player_data.push_back(player::PlayerData{player::PlayerInput{}, c});
  app.insert_resource(std::move(players));
  app.insert_resource(test_characters());
  app.insert_resource(run::CurrentRunProgressResource{});
  app.add_event<run::CyclePhaseEvent>();
  app.add_event<objective::MobReachedBottomGateEvent>();
  // Clears what carries GameCleanup on leaving the game, so a second entry does not find the old
  // HUD.
  app.add_systems(engine::ecs::OnExit(AppStates::Game),
                  engine::ecs::system(engine::ecs::clear_state_system<states::GameCleanup>, "clear_game"));
  app.add_plugins(GameUiPlugin{});
  h_.frames(1);
}

}  // namespace zephyrion::ui::test
