// BackgroundPlugin in an app: what it inserts, when scenes are built and
// cleared, when the planet turns and when the star flares.

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/app.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/time/time.hpp"
#include "src/background/background.hpp"
#include "src/sets.hpp"
#include "tests/support/files.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/run.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::background {
namespace {

namespace render = engine::render;
namespace ecs = engine::ecs;
using zephyrion_interface::run::RunEndEvent;
using zephyrion_interface::run::RunOutcomeType;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::CharacterSelectionCleanup;
using zephyrion_interface::states::GameCleanup;
using zephyrion_interface::states::GameStates;

// Both probes append to the same vector without a label, so an index can be matched to a set only
// because the sets are chained in a fixed order.
struct EnterProbe {
  std::vector<std::size_t> planets_seen;  // by the Initialize probe, then the SpawnPlayer probe
};

// The tests use the number of planets as the number of scenes, since one build is expected to give
// exactly one planet.
std::size_t count_planets(ecs::World& w) {
  std::size_t n = 0;
  ecs::Query<const PlanetComponent&> q(w, 0, w.change_tick());
  for ([[maybe_unused]] const auto& p : q) ++n;
  return n;
}

// The plugin in an app with what the shell, the assets and the renderer
// would provide, run from a working directory without asset folders.
class BackgroundPluginTest : public ::testing::Test {
 protected:
  BackgroundPluginTest() : cwd_(dir_.path()) {
    app_.init_state(AppStates::LoadingAssets);
    app_.init_state(GameStates::Playing);
    auto& w = app_.world();
    // Time moves by a fixed 16 ms per update instead of the wall clock, so turn steps and flare
    // factors can be computed exactly from dt().
    w.insert_resource(engine::time::TimeUpdateStrategy::manual(std::chrono::microseconds(16'000)));
    w.insert_resource(zephyrion_interface::game::GameOptions{true, 1.0f, false});
    w.insert_resource(engine::assets::AssetServer(dir_.path() / "assets"));
    w.init_resource<engine::assets::Assets<render::MeshData>>();
    w.init_resource<engine::assets::Assets<render::StandardMaterial>>();
    w.init_resource<EnterProbe>();
    // These two systems do the clearing when Game and CharacterSelection are left. The tests that
    // expect no entities afterwards depend on them being registered here.
    app_.add_systems(ecs::OnExit(AppStates::Game), ecs::system(ecs::clear_state_system<GameCleanup>));
    app_.add_systems(ecs::OnExit(AppStates::CharacterSelection),
                     ecs::system(ecs::clear_state_system<CharacterSelectionCleanup>));
    // Without this chain the order of the two probes and the scene build would be open, and
    // planets_seen could not be compared with a fixed list.
    app_.configure_sets(ecs::OnEnter(AppStates::Game),
                        ecs::chain_sets(GameEnterSet::Initialize, GameEnterSet::BuildLevel,
                                        GameEnterSet::SpawnPlayer, GameEnterSet::BuildUi));
    auto probe = [](ecs::World& w) { w.resource_mut<EnterProbe>().planets_seen.push_back(count_planets(w)); };
    app_.add_systems(ecs::OnEnter(AppStates::Game), ecs::system(probe).in_set(GameEnterSet::Initialize));
    app_.add_systems(ecs::OnEnter(AppStates::Game), ecs::system(probe).in_set(GameEnterSet::SpawnPlayer));
    app_.add_plugins(BackgroundPlugin{});
    app_.update();  // enters LoadingAssets
  }

  // Requests the state and runs one frame. The transition takes place within that update, so the
  // enter and exit systems have run when this returns.
  void go(AppStates s) {
    app_.world().resource_mut<ecs::NextState<AppStates>>().set(s);
    app_.update();
  }
  // Like go, this also runs a full frame. Tests that need a steady value therefore sample it after
  // the call, not before.
  void play(GameStates s) {
    app_.world().resource_mut<ecs::NextState<GameStates>>().set(s);
    app_.update();
  }
  ecs::World& world() { return app_.world(); }
  ecs::Entity planet() {
    ecs::Query<ecs::Entity, ecs::With<PlanetComponent>> q(world(), 0, world().change_tick());
    auto single = q.single();
    EXPECT_TRUE(single) << single.message();
    // With no planet or several, the check above has already failed the test, and a default entity
    // is returned instead of reading a missing value.
    return single && single.value ? *single.value : ecs::Entity{};
  }
  float light_power() {
    ecs::Query<const render::PointLight&, ecs::With<StarLightComponent>> q(world(), 0, world().change_tick());
    auto single = q.single();
    EXPECT_TRUE(single) << single.message();
    // The -1.0f stands for a missing or ambiguous light. The failure has been recorded by then, so
    // the value only lets the caller go on.
    return single ? single.value->intensity : -1.0f;
  }
  glm::quat planet_rotation() { return world().get<engine::transform::Transform>(planet()).rotation; }
  float dt() { return world().resource<engine::time::Time>().delta_seconds(); }
  // Sending only queues the event, so its effect can be seen after the next update.
  void send(RunOutcomeType outcome) { world().resource_mut<ecs::Events<RunEndEvent>>().send(RunEndEvent{outcome}); }

  // Order matters: cwd_ is built from dir_, so dir_ must come first. Destruction runs the other
  // way, so the app goes before the log capture, the working directory and the directory itself.
  testing::TempDir dir_;
  testing::WorkingDirectory cwd_;
  testing::CapturedLog log_;
  engine::app::App app_;
};

TEST_F(BackgroundPluginTest, InsertsItsResourcesAndBuildsNoSceneWhileLoading) {
  EXPECT_EQ(world().resource<BackgroundsResource>(), *parse_backgrounds(built_in_backgrounds_text()));
  EXPECT_FALSE(world().resource<StarExplodeResource>().value);
  EXPECT_EQ(count_planets(world()), 0u);
  // A further frame in LoadingAssets shows that the scene is not merely late by one update.
  app_.update();
  EXPECT_EQ(count_planets(world()), 0u);
}

TEST_F(BackgroundPluginTest, TheMenuSceneSpinsThroughSelectionAndGoesWhenSelectionIsLeft) {
  go(AppStates::MainMenu);
  ASSERT_EQ(count_planets(world()), 1u);
  const float speed = world().get<PlanetComponent>(planet()).rotation_speed;
  glm::quat before = planet_rotation();
  app_.update();
  // A turn by angle a about y is the quaternion (cos(a/2), 0, sin(a/2), 0), with w first. At the
  // slowest speed, 0.01, and dt 0.016, a/2 is 0.00008, so the tolerance of 1e-7 would still expose
  // a skipped or doubled step. dt() is read after the update, so it is the step that frame used.
  glm::quat expected = before * glm::quat(std::cos(speed * dt() / 2), 0.0f, std::sin(speed * dt() / 2), 0.0f);
  EXPECT_NEAR(planet_rotation().y, expected.y, 1e-7f) << "one turn step per frame in MainMenu";
  EXPECT_GT(planet_rotation().y, 0.0f);

  go(AppStates::CharacterSelection);
  before = planet_rotation();
  app_.update();
  EXPECT_GT(planet_rotation().y, before.y) << "still turning in CharacterSelection";

  go(AppStates::InitializeRun);
  EXPECT_EQ(count_planets(world()), 0u) << "cleared on leaving CharacterSelection";
  EXPECT_EQ(world().entity_count(), 0u) << "the star light goes with the star";
}

TEST_F(BackgroundPluginTest, TheGameSceneIsBuiltInBuildLevelAndStandsStillWhilePaused) {
  go(AppStates::MainMenu);
  go(AppStates::CharacterSelection);
  go(AppStates::InitializeRun);
  go(AppStates::Game);
  // The first 0 also proves that the menu scene was gone before Game was entered. The 1 shows that
  // the planet exists by the time players are spawned.
  EXPECT_EQ(world().resource<EnterProbe>().planets_seen, (std::vector<std::size_t>{0, 1}))
      << "after Initialize, before SpawnPlayer";
  ASSERT_EQ(count_planets(world()), 1u);
  const glm::quat before = planet_rotation();
  app_.update();
  EXPECT_NE(planet_rotation(), before);

  play(GameStates::Paused);
  // Sampled after the frame in which the pause took effect, so the two updates that follow must
  // leave it exactly equal.
  const glm::quat paused = planet_rotation();
  app_.update();
  app_.update();
  EXPECT_EQ(planet_rotation(), paused);

  play(GameStates::Playing);
  // No extra update is needed, because play has already run a frame in the Playing state.
  EXPECT_NE(planet_rotation(), paused);
  go(AppStates::GameOver);
  EXPECT_EQ(count_planets(world()), 0u);
  EXPECT_EQ(world().entity_count(), 0u);
}

TEST_F(BackgroundPluginTest, OnlyAFailedDefenseMakesTheStarFlareUntilTheNextBuild) {
  go(AppStates::Game);
  const float start = light_power();
  EXPECT_EQ(start, 1e8f);

  // Both other outcomes go out in the same frame, so one check shows that neither sets the flag
  // nor changes the light.
  send(RunOutcomeType::PlayersDestroyed);
  send(RunOutcomeType::Victory);
  app_.update();
  EXPECT_FALSE(world().resource<StarExplodeResource>().value);
  EXPECT_EQ(light_power(), start);

  // Two equal events in one frame must count as one. With dt 0.016 the factor is 65 * 0.016 =
  // 1.04, so the light goes from 1e8 to 1.04e8; a multiplication per event would give 1.0816e8.
  send(RunOutcomeType::DefenseObjectiveFailed);
  send(RunOutcomeType::DefenseObjectiveFailed);
  app_.update();
  EXPECT_TRUE(world().resource<StarExplodeResource>().value);
  const float once = start * (65.0f * dt());
  EXPECT_FLOAT_EQ(light_power(), once) << "one multiplication in the run that read the events";
  app_.update();
  // No new event was sent, so this second step comes from the flag that stays set. The light grows
  // by the same factor again, to about 1.0816e8.
  EXPECT_FLOAT_EQ(light_power(), once * (65.0f * dt())) << "and one every run after";

  play(GameStates::Paused);
  const float paused = light_power();
  app_.update();
  EXPECT_EQ(light_power(), paused);

  go(AppStates::GameOver);
  // Only the flag is read here, since the light went with the scene and light_power would fail.
  EXPECT_TRUE(world().resource<StarExplodeResource>().value) << "left set at the end of the game";
  go(AppStates::MainMenu);
  EXPECT_FALSE(world().resource<StarExplodeResource>().value) << "a new build clears it";
  EXPECT_EQ(light_power(), 1e8f);
}

TEST_F(BackgroundPluginTest, EachEntryBuildsANewSceneWithNewDraws) {
  go(AppStates::MainMenu);
  const float first = world().get<PlanetComponent>(planet()).rotation_speed;
  go(AppStates::CharacterSelection);
  go(AppStates::InitializeRun);
  go(AppStates::Game);
  ASSERT_EQ(count_planets(world()), 1u) << "one scene at a time";
  // Two separate float draws from 0.01 to 0.05 are very unlikely to be equal, so equality would
  // point to a reused scene or draw.
  EXPECT_NE(world().get<PlanetComponent>(planet()).rotation_speed, first);
  // The working directory has no model folder, so the pick fails and is logged, yet the checks
  // above show that a planet was still built.
  EXPECT_NE(log_.text().find("Failed to get random model from ./assets/models/planets."), std::string::npos);
}

}  // namespace
}  // namespace zephyrion::background
