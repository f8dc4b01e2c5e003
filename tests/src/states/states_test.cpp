/*
 * Drives the state systems one frame at a time and checks pausing, resetting, screen cleanup, the
 * held-back menu sound and the order of the update sets. The fixture builds an app with manual
 * time, no audio device and a generated sound file, then spawns the entity that carries the menu
 * actions. Tests write the held actions or ask for a state, run frames, and read the result from
 * the world's resources and entities. Input, transitions and finished loads take effect only
 * through updates, so frames must run between a request and its check.
 */
#include <gtest/gtest.h>

#include "tests/support/wav.hpp"

#include <cstring>
#include <filesystem>
#include <set>

#include "engine/asset_collections/plugin.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/audio/audio_plugin.hpp"
#include "engine/physics/components.hpp"
#include "src/audio/audio.hpp"
#include "src/sets.hpp"
#include "src/states/pause.hpp"
#include "src/states/states.hpp"

using namespace engine;
using namespace engine::ecs;
using zephyrion::GameUpdateSet;
using zephyrion::states::AppStates;
using zephyrion::states::GameStates;
using zephyrion::states::MenuActionState;
using zephyrion_interface::input::MainMenuExplorer;
using zephyrion_interface::input::MenuAction;
namespace st = zephyrion_interface::states;

namespace {

// The actions held down by the test's "player"; an input driver turns them
// into action states every frame, as the real input layer does.
struct Held {
  std::set<MenuAction> actions;
};

class StatesTest : public ::testing::Test {
 protected:
  // Split from build so that a derived fixture can stop before the first frame.
  void SetUp() override {
    build();
    // The plugin asks for the menu sound at start-up: it is ready before play.
    app_.update();
    // Finishes the load on its thread; the clip enters the world with the next update a test runs.
    app_.world().resource_mut<assets::AssetServer>().wait_idle();
  }
  // The app with its plugins and systems, before its first frame.
  void build() {
    // The test's name is part of the path, so tests of this suite running side by side do not
    // delete each other's files.
    root_ = std::filesystem::temp_directory_path() /
            ("zephyrion_states_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root_);
    // The file must exist before the first update asks for it. At 8000 frames a second, 800 frames
    // last 0.1 seconds and a period of 40 gives a 200 Hz tone.
    zephyrion::testing::write_wav(root_ / zephyrion::states::kMenuInputSound,
                                  {.channels = 1, .rate = 8000, .frames = 800, .amplitude = 8000, .square_period = 40});

    // Each update advances time by a fixed 16 ms, however fast the test machine is.
    app_.insert_resource(time::TimeUpdateStrategy::manual(std::chrono::milliseconds(16)));
    app_.init_state(AppStates::LoadingAssets);
    app_.init_state(GameStates::Playing);
    app_.add_plugins(assets::AssetPlugin{.root = root_.string()});
    app_.add_plugins(audio::AudioPlugin{.open_device = false});
    audio::add_audio_channel<zephyrion::audio::MenuAudioChannel>(app_);
    // Inserted by hand, as no physics plugin is added; the tests only read its two pipeline flags.
    app_.insert_resource(physics::PhysicsConfig{});
    app_.insert_resource(Held{});
    app_.add_systems(app::PreUpdate, [](Res<Held> held, Query<Mut<MenuActionState>> states) {
      static const input::InputMap<MenuAction> no_bindings;
      static const input::InputDevices no_devices;
      for (auto s : states) {
        // With no bindings and no devices the update itself has nothing to press, so the actions
        // in Held are the only input. It comes before the presses, which then count for this
        // frame.
        s->update(no_bindings, no_devices);
        for (MenuAction a : held->actions) s->press(a);
      }
    });
    zephyrion::states::add_state_systems(app_);
    // The state systems need this entity: the last test removes it and expects an error.
    app_.world().spawn(MainMenuExplorer{}, MenuActionState{});
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  // The request stays pending until a frame applies it, hence the updates before returning.
  // Calling it from inside a system would nest updates.
  void go_to(AppStates s) {
    app_.world().resource_mut<NextState<AppStates>>().set(s);
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app_.update();
  }
  // Presses and lets go of the actions: they are "just released" two frames later.
  void tap(std::set<MenuAction> actions) {
    // The actions are held for one frame and then released for three, which leaves room for the
    // release to be seen and for the state change it asks for to be applied.
    app_.world().resource_mut<Held>().actions = std::move(actions);
    frames(1);
    app_.world().resource_mut<Held>().actions.clear();
    frames(3);
  }
  AppStates app_state() { return app_.world().resource<State<AppStates>>().get(); }
  GameStates game_state() { return app_.world().resource<State<GameStates>>().get(); }
  bool physics_on() {
    const auto& c = app_.world().resource<physics::PhysicsConfig>();
    // The two pipelines are meant to be switched together, so every use of this getter also checks
    // that they agree.
    EXPECT_EQ(c.physics_pipeline_active, c.query_pipeline_active);
    return c.physics_pipeline_active;
  }
  bool menu_sound_playing() {
    return app_.world().resource<audio::AudioChannel<zephyrion::audio::MenuAudioChannel>>().is_playing();
  }

  // One key stands for both actions, so they are pressed and released together. Which of them has
  // an effect depends on whether the game is running or paused.
  const std::set<MenuAction> escape{MenuAction::PauseGame, MenuAction::ExitPauseMenu};
  std::filesystem::path root_;
  app::App app_;
};

}  // namespace

TEST_F(StatesTest, EscapePausesAndResumesWithSoundAndPhysicsSwitch) {
  go_to(AppStates::Game);
  ASSERT_EQ(app_state(), AppStates::Game);
  tap(escape);
  EXPECT_EQ(game_state(), GameStates::Paused);
  EXPECT_FALSE(physics_on());
  EXPECT_TRUE(menu_sound_playing());
  // The same two actions are released again. If the pause system also reacted here, the game could
  // end up paused once more.
  tap(escape);
  EXPECT_EQ(game_state(), GameStates::Playing) << "only the resume runs while paused";
  EXPECT_TRUE(physics_on());
}

// No frame has run yet, so a finished load has not been moved into the world.
class StatesBeforeFirstFrameTest : public StatesTest {
 protected:
  // Leaves out the first update and the wait of the base class, so no clip has entered the world
  // yet.
  void SetUp() override { build(); }
};

TEST_F(StatesBeforeFirstFrameTest, MenuSoundAskedForWhileItsClipLoadsIsPlayedOnceReady) {
  // The load finishes on its thread but is applied only by the next frame:
  // the asset is still loading as far as the game can see.
  auto& w = app_.world();
  // Called directly instead of through a tap, because a tap would run frames and bring the clip
  // into the world.
  zephyrion::states::play_menu_sound(w.resource_mut<assets::AssetServer>(),
                                     w.resource<assets::Assets<engine::audio::AudioSource>>(),
                                     w.resource_mut<audio::AudioChannel<zephyrion::audio::MenuAudioChannel>>(),
                                     w.resource_mut<zephyrion::states::HeldMenuSounds>());
  w.resource_mut<assets::AssetServer>().wait_idle();
  // The precondition of the test: even after wait_idle the store is empty, so the request above
  // really met a clip that was not ready.
  ASSERT_EQ(w.resource<assets::Assets<engine::audio::AudioSource>>().size(), 0u);
  EXPECT_EQ(w.resource<zephyrion::states::HeldMenuSounds>().clips.size(), 1u);
  EXPECT_FALSE(menu_sound_playing()) << "a loading clip is held back";
  frames(3);
  EXPECT_EQ(w.resource<assets::Assets<engine::audio::AudioSource>>().size(), 1u);
  EXPECT_TRUE(menu_sound_playing());
  // The held request must be dropped once played, or it could start the sound again in later
  // frames.
  EXPECT_TRUE(w.resource<zephyrion::states::HeldMenuSounds>().clips.empty());
}

TEST_F(StatesTest, HoldingEscapeDoesNotPause) {
  go_to(AppStates::Game);
  app_.world().resource_mut<Held>().actions = escape;
  // Ten frames are well beyond the four of a tap, so a pause triggered by the press would show up
  // here.
  frames(10);
  EXPECT_EQ(game_state(), GameStates::Playing);
  app_.world().resource_mut<Held>().actions.clear();
  frames(3);
  EXPECT_EQ(game_state(), GameStates::Paused) << "the pause comes when Escape is let go";
}

TEST_F(StatesTest, EscapeOutsideAGameDoesNothing) {
  // All four states run in the same app, so an effect left behind by one would also show in the
  // next.
  for (AppStates s : {AppStates::MainMenu, AppStates::CharacterSelection, AppStates::GameOver, AppStates::Victory}) {
    go_to(s);
    tap(escape);
    EXPECT_EQ(game_state(), GameStates::Playing);
    EXPECT_TRUE(physics_on());
    EXPECT_FALSE(menu_sound_playing());
  }
}

TEST_F(StatesTest, ResetTable) {
  struct Case {
    AppStates from;
    bool paused;
    AppStates expected;
  };
  // Reset leaves a paused game and the end screens; it does nothing in play.
  std::vector<Case> cases = {
      {AppStates::Game, false, AppStates::Game},
      {AppStates::Game, true, AppStates::MainMenu},
      {AppStates::GameOver, false, AppStates::MainMenu},
      {AppStates::Victory, false, AppStates::MainMenu},
  };
  for (const auto& c : cases) {
    go_to(c.from);
    // The overlay state is reached the way a player would, so this row also relies on pausing to
    // work.
    if (c.paused) tap(escape);
    tap({MenuAction::Reset});
    EXPECT_EQ(app_state(), c.expected) << zephyrion_interface::states::to_string(c.from) << " paused " << c.paused;
    // Holds for the paused row too: reset must end the pause as well as leave the game.
    EXPECT_EQ(game_state(), GameStates::Playing);
    // Gives each row a common start. Otherwise the second row would begin in the Game state where
    // the first one ended.
    go_to(AppStates::MainMenu);
  }
}

TEST_F(StatesTest, ResetFromPauseClearsOverlayAndRunButLeavesPhysicsOff) {
  // Parent and child both carry the marker, so the cleanup meets a child that may already have
  // gone with its parent.
  app_.add_systems(OnEnter(GameStates::Paused), [](Commands cmd) {
    Entity overlay = cmd.spawn(st::PauseCleanup{}).id();
    cmd.entity(overlay).with_child(st::PauseCleanup{});
  });
  go_to(AppStates::Game);
  Entity run_entity = app_.world().spawn(st::GameCleanup{});
  // Has no marker, which shows that the reset removes marked entities and does not empty the
  // world.
  Entity survivor = app_.world().spawn();
  tap(escape);
  {
    Query<Entity, With<st::PauseCleanup>> overlay(app_.world(), 0, app_.world().change_tick());
    // One parent and one child make 2; a second run of the enter system would give 4.
    EXPECT_EQ(overlay.count(), 2u) << "the overlay is built once";
  }
  tap({MenuAction::Reset});
  EXPECT_EQ(app_state(), AppStates::MainMenu);
  // A new query is made because the world has changed since the one in the block above.
  Query<Entity, With<st::PauseCleanup>> overlay(app_.world(), 0, app_.world().change_tick());
  EXPECT_EQ(overlay.count(), 0u);
  EXPECT_FALSE(app_.world().alive(run_entity));
  EXPECT_TRUE(app_.world().alive(survivor));
  EXPECT_FALSE(physics_on()) << "the next game's set-up switches physics back on";
}

TEST_F(StatesTest, ScreenCleanupOnLeavingEachState) {
  struct Case {
    AppStates state;
    std::function<Entity(World&)> spawn;
  };
  std::vector<Case> cases = {
      {AppStates::MainMenu, [](World& w) { return w.spawn(st::MainMenuCleanup{}); }},
      {AppStates::CharacterSelection, [](World& w) { return w.spawn(st::CharacterSelectionCleanup{}); }},
      {AppStates::GameOver, [](World& w) { return w.spawn(st::GameOverCleanup{}); }},
      {AppStates::Victory, [](World& w) { return w.spawn(st::VictoryCleanup{}); }},
      {AppStates::Game, [](World& w) { return w.spawn(st::GameCleanup{}); }},
  };
  for (const auto& c : cases) {
    go_to(c.state);
    Entity e = c.spawn(app_.world());
    // The child has no marker of its own, so it can disappear only through its parent.
    Entity child = app_.world().spawn();
    set_parent(app_.world(), child, e);
    frames(1);
    // A frame inside the state must leave the entity alone; the cleanup belongs to leaving.
    EXPECT_TRUE(app_.world().alive(e));
    // The main menu cannot be left by going to itself, so that row takes another target.
    go_to(c.state == AppStates::MainMenu ? AppStates::CharacterSelection : AppStates::MainMenu);
    EXPECT_FALSE(app_.world().alive(e)) << zephyrion_interface::states::to_string(c.state);
    EXPECT_FALSE(app_.world().alive(child));
  }
}

TEST_F(StatesTest, BackgroundCarriesTwoMarkersAndGoesWithTheFirstStateLeft) {
  go_to(AppStates::MainMenu);
  // With two markers the entity goes when either state is left. Leaving the main menu matches
  // neither, and leaving character selection removes it although Game was never entered.
  Entity scenery = app_.world().spawn(st::CharacterSelectionCleanup{}, st::GameCleanup{});
  go_to(AppStates::CharacterSelection);
  EXPECT_TRUE(app_.world().alive(scenery));
  go_to(AppStates::InitializeRun);
  EXPECT_FALSE(app_.world().alive(scenery));
}

TEST_F(StatesTest, UpdateChainOrdersSetsWithEmptyLinks) {
  std::vector<std::string> order;
  // The order is captured by reference and outlives the frame below; the name is copied because
  // the parameter is gone when the system runs.
  auto log = [&order](std::string name) {
    return system([&order, name](Local<int>) { order.push_back(name); }, name);
  };
  // Registered in a different order from the one expected, so the result can come only from the
  // ordering of the sets.
  app_.add_systems(app::Update, log("cleanup").in_set(GameUpdateSet::Cleanup));
  app_.add_systems(app::Update, log("target").in_set(GameUpdateSet::SetTargetBehavior));
  app_.add_systems(app::Update, log("spawn").in_set(GameUpdateSet::Spawn));
  app_.add_systems(app::Update, log("movement").in_set(GameUpdateSet::Movement));
  app_.add_systems(app::Update, log("behaviour").in_set(GameUpdateSet::ExecuteBehavior));
  app_.add_systems(app::Update, log("level").in_set(GameUpdateSet::Level));
  app_.add_systems(app::Update, log("contact").in_set(GameUpdateSet::ContactCollision));
  // No state was requested, so the app is still in LoadingAssets: the chain runs there as well.
  // One frame logs each system once.
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"level", "spawn", "target", "contact", "behaviour", "movement", "cleanup"}));
}

TEST_F(StatesTest, MissingMenuExplorerStopsTheProgram) {
  go_to(AppStates::Game);
  Query<Entity, With<MainMenuExplorer>> q(app_.world(), 0, app_.world().change_tick());
  for (Entity e : q.entities()) app_.world().despawn(e);
  // The error has to come out of update itself, not be swallowed by the schedule.
  EXPECT_THROW(frames(1), EcsError);
}
