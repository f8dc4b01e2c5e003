// From the main menu into a game with the keyboard alone: select and confirm
// "Start Game", join, turn the carousel, declare ready, and the run begins
// with the chosen character. The menus, character selection, the players and
// the run play together on the built-in data; only keys are pressed.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/ecs/ecs.hpp"
#include "engine/input/plugin.hpp"
#include "engine/render/sprite.hpp"
#include "src/game/game_plugin.hpp"
#include "src/options/input.hpp"
#include "src/player/player.hpp"
#include "src/run/run.hpp"
#include "src/spawnable/mob/events.hpp"
#include "src/states/states.hpp"
#include "src/ui/button.hpp"
#include "src/ui/character_selection/character_selection.hpp"
#include "src/ui/main_menu/main_menu.hpp"
#include "tests/src/ui/character_selection/selection_fixture.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/objective.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::ui {
namespace {

using engine::input::KeyCode;
using zephyrion_interface::character::CharacterType;
using zephyrion_interface::player::PlayerData;
using zephyrion_interface::player::PlayerInput;
using zephyrion_interface::player::PlayersResource;
using zephyrion_interface::states::AppStates;
namespace st = zephyrion_interface::states;

// Puts the real menu, selection, player and run plugins into one headless app and offers short
// reads of its state. The test drives it through the keyboard of h and looks at the outcome in the
// world.
struct StartingGame {
  testing::HeadlessApp h;

  StartingGame() {
    auto& app = h.app();
    app.init_state(AppStates::MainMenu);
    app.init_state(st::GameStates::Playing);
    app.add_plugins(engine::input::InputManagerPlugin<zephyrion_interface::input::MenuAction>{});
    app.insert_resource(engine::assets::AssetServer(std::filesystem::temp_directory_path()));
    app.insert_resource(test::selection_ui_assets(h.world()));
    app.insert_resource(test::player_pictures(h.world()));
    app.insert_resource(test::default_inputs());
    // Being a Startup system, it runs within the constructor's single frame, before the test
    // presses its first key.
    app.add_systems(engine::app::Startup, engine::ecs::system(options::input::spawn_menu_explorer_system,
                                                               "spawn_menu_explorer_system"));
    // What the neighbours of these plugins would register.
    app.add_event<zephyrion_interface::audio::PlaySoundEffectEvent>();
    app.add_event<zephyrion_interface::audio::ChangeBackgroundMusicEvent>();
    app.add_event<zephyrion_interface::weapon::FireWeaponEvent>();
    app.add_event<zephyrion_interface::spawnable::SpawnEffectEvent>();
    app.add_event<zephyrion_interface::spawnable::SpawnMobEvent>();
    app.add_event<zephyrion_interface::spawnable::SpawnConsumableEvent>();
    app.add_event<zephyrion_interface::spawnable::MobDestroyedEvent>();
    app.add_event<zephyrion_interface::spawnable::MobSegmentDestroyedEvent>();
    app.add_event<spawnable::mob::BossesDestroyedEvent>();
    app.add_event<zephyrion_interface::objective::MobReachedBottomGateEvent>();
    app.add_event<ButtonActionComponent>();

    states::configure_game_sets(app);
    // These two clean-ups empty each screen as its state is left. The zero counts that the test
    // expects after each change of screen depend on them.
    app.add_systems(engine::ecs::OnExit(AppStates::MainMenu), engine::ecs::clear_state_system<st::MainMenuCleanup>);
    app.add_systems(engine::ecs::OnExit(AppStates::CharacterSelection),
                    engine::ecs::clear_state_system<st::CharacterSelectionCleanup>);
    app.add_plugins(zephyrion::game::GamePlugin{});
    app.add_plugins(player::PlayerPlugin{});
    app.add_plugins(run::RunPlugin{});
    app.add_plugins(MainMenuUIPlugin{});
    app.add_plugins(CharacterSelectionPlugin{});
    app.add_systems(engine::app::Update,
                    engine::ecs::system(button_action_change_state_system, "button_action_change_state_system"));
    // One frame runs Startup and the entry into MainMenu, so a test finds the menu already built.
    h.frames(1);
  }

  engine::ecs::World& world() { return h.world(); }
  AppStates state() { return h.state<AppStates>(); }
  // Counts the entities carrying a marker at the moment of the call. With a clean-up marker this
  // tells whether a screen is up: above zero while it stands, zero once it has been cleared.
  template <class Marker>
  std::size_t count() {
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<Marker>> q(world(), 0, world().change_tick());
    return q.entities().size();
  }
  // Gives the live list inside the resource and not a copy. Its entries are optional, so the size
  // counts slots; comparing an entry with a PlayerData also fails when the slot is empty.
  const std::vector<std::optional<PlayerData>>& joined() { return world().resource<PlayersResource>().player_data; }
};

TEST(StartingAGame, FromTheMainMenuToAGameWithTheChosenCharacter) {
  StartingGame g;
  ASSERT_EQ(g.state(), AppStates::MainMenu);
  // Without this the later count of zero would prove nothing, as a menu that was never built would
  // pass too.
  ASSERT_GT(g.count<st::MainMenuCleanup>(), 0u);

  // Nothing is selected at first: Down selects "Start Game", and Confirm acts when let go.
  g.h.tap_key(KeyCode::Enter);
  g.h.frames(1);
  EXPECT_EQ(g.state(), AppStates::MainMenu) << "confirming with nothing selected does nothing";
  g.h.tap_key(KeyCode::ArrowDown);
  // Pressed by hand instead of tapped, so the key stays down over two frames and the state can be
  // checked between press and release.
  g.h.devices().keyboard.press(KeyCode::Enter);
  g.h.frames(2);
  EXPECT_EQ(g.state(), AppStates::MainMenu) << "a held confirm does nothing yet";
  g.h.devices().keyboard.release(KeyCode::Enter);
  // Polls for up to three frames, so the test does not depend on the exact frame in which the
  // release turns into a change of state.
  ASSERT_TRUE(g.h.frames_until([&] { return g.state() == AppStates::CharacterSelection; }, 3));
  EXPECT_EQ(g.count<st::MainMenuCleanup>(), 0u) << "the menu is gone";
  EXPECT_TRUE(g.joined().empty()) << "the key that left the menu joins nobody";

  // Idle frames separate the release that left the menu from the next tap, which is meant as a
  // join.
  g.h.frames(2);
  g.h.tap_key(KeyCode::Enter);
  g.h.frames(3);
  ASSERT_EQ(g.joined().size(), 1u);
  // A player who has just joined starts as the Captain, so the Juggernaut seen later can only come
  // from turning the carousel.
  EXPECT_EQ(g.joined()[0], (PlayerData{PlayerInput::keyboard(), CharacterType::Captain}));

  g.h.tap_key(KeyCode::ArrowRight);
  g.h.frames(1);
  ASSERT_EQ(g.joined().size(), 1u);
  EXPECT_EQ(g.joined()[0]->character, CharacterType::Juggernaut);
  // Choosing a character must not start the game by itself.
  EXPECT_EQ(g.state(), AppStates::CharacterSelection);

  // The same key joined the player before; pressed by someone who has joined, it declares ready.
  // The only player being ready is enough to start.
  g.h.tap_key(KeyCode::Enter);  // ready
  ASSERT_TRUE(g.h.frames_until([&] { return g.state() == AppStates::Game; }, 5));
  EXPECT_EQ(g.count<st::CharacterSelectionCleanup>(), 0u) << "the selection screen is gone";
  ASSERT_EQ(g.joined().size(), 1u);
  // The input and the choice must outlive the change of state, because the ship is made from them.
  EXPECT_EQ(g.joined()[0], (PlayerData{PlayerInput::keyboard(), CharacterType::Juggernaut}));

  // One ship, a Juggernaut's, flown from the keyboard.
  engine::ecs::Query<engine::ecs::Entity, const engine::render::Sprite&, const zephyrion_interface::health::HealthComponent&,
                     engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
      ships(g.world(), 0, g.world().change_tick());
  // Exactly one is demanded first, since the loop below would check nothing if no ship matched.
  ASSERT_EQ(ships.entities().size(), 1u);
  for (auto [ship, sprite, health] : ships) {
    // Compares image handles, so the ship must use the very picture held in PlayerAssets.
    EXPECT_EQ(sprite.image, g.world().resource<assets::PlayerAssets>().juggernaut);
    EXPECT_EQ(health.max_health, 140u);
    // An input map with no gamepad set is how a ship flown from the keyboard shows itself.
    EXPECT_FALSE(g.world().get<engine::input::InputMap<zephyrion_interface::input::PlayerAction>>(ship).gamepad());
  }
}

}  // namespace
}  // namespace zephyrion::ui
