// The pause overlay: built once per entry into Paused, gone with its clean-up,
// with the prompt picture chosen by the arcade flag.

#include "src/ui/pause_menu.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/app.hpp"
#include "engine/ui/components.hpp"
#include "engine/ui/visuals.hpp"
#include "src/ui/button.hpp"
#include "src/assets/ui.hpp"
#include "src/ui/ui.hpp"
#include "zephyrion_interface/src/character.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/objective.hpp"
#include "zephyrion_interface/src/run.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui {
namespace {

using engine::ecs::Entity;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameStates;
using zephyrion_interface::states::PauseCleanup;

// Despite its name, it hands back an app that is in Game and Playing, with one update already run,
// so the game screen is built and no pause has been asked for. Each test enters Paused itself
// through set_play.
engine::app::App paused_app(bool arcade) {
  engine::app::App app;
  app.init_state(AppStates::Game);
  app.init_state(GameStates::Playing);
  // The tests compare the path of the picture and not its pixels, so the root only has to be a
  // directory.
  app.insert_resource(engine::assets::AssetServer(std::filesystem::temp_directory_path()));
  app.insert_resource(zephyrion_interface::game::PlayingOnArcadeResource{arcade});
  // What the game screen built on entering Game reads; no player has joined.
  app.insert_resource(assets::UiAssets{});
  app.insert_resource(zephyrion_interface::player::PlayersResource{});
  app.insert_resource(zephyrion_interface::character::CharactersResource{});
  app.insert_resource(zephyrion_interface::run::CurrentRunProgressResource{});
  app.add_event<zephyrion_interface::run::CyclePhaseEvent>();
  app.add_event<zephyrion_interface::objective::MobReachedBottomGateEvent>();
  app.add_plugins(UiPlugin{});
  // Removal of the overlay on resuming is wired up here; the check for an empty list after going
  // back to Playing relies on it.
  app.add_systems(engine::ecs::OnExit(GameStates::Paused), engine::ecs::clear_state_system<PauseCleanup>);
  app.update();
  return app;
}

// Both markers are required, so a count of one also proves that the root is tagged for the
// clean-up of Paused. A root without PauseCleanup would count as none.
std::vector<Entity> overlays(engine::ecs::World& world) {
  std::vector<Entity> out;
  engine::ecs::Query<Entity, engine::ecs::With<PauseUI>, engine::ecs::With<PauseCleanup>> q(world, 0,
                                                                                          world.change_tick());
  for (Entity e : q) out.push_back(e);
  return out;
}

// Setting NextState only asks for the change. The update carries it out, so when this returns the
// systems for leaving the old state and entering the new one have run.
void set_play(engine::app::App& app, GameStates s) {
  app.world().resource_mut<engine::ecs::NextState<GameStates>>().set(s);
  app.update();
}

TEST(PauseOverlay, AVeilWithThePulsingPromptOfTheKeyboardOrTheArcade) {
  for (const bool arcade : {false, true}) {
    SCOPED_TRACE(arcade ? "arcade" : "keyboard");
    // The flag is a resource put in while the app is built, so each value gets an app of its own.
    engine::app::App app = paused_app(arcade);
    auto& world = app.world();
    // With nothing there while playing, the root found below must come from entering Paused.
    EXPECT_TRUE(overlays(world).empty());
    set_play(app, GameStates::Paused);
    const auto roots = overlays(world);
    // This must stop the test on failure, since the next line indexes the list.
    ASSERT_EQ(roots.size(), 1u);
    const Entity root = roots[0];
    const auto& style = world.get<engine::ui::Style>(root);
    // Absolute placement at full width and height covers the screen without taking space from
    // other nodes.
    EXPECT_EQ(style.position_type, engine::ui::PositionType::Absolute);
    EXPECT_EQ(style.width, engine::ui::Percent(100));
    EXPECT_EQ(style.height, engine::ui::Percent(100));
    EXPECT_EQ(world.get<engine::ui::BackgroundColor>(root).color, engine::render::Color::srgb(0.5f, 0.5f, 0.5f, 0.1f))
        << "the paused game shows through";

    const auto& children = world.get<engine::ecs::Children>(root).entities;
    ASSERT_EQ(children.size(), 1u);
    const Entity prompt = children[0];
    EXPECT_EQ(world.get<engine::ui::ImageNode>(prompt).image.path(),
              arcade ? "texture/restart_game_prompt_arcade.png" : "texture/restart_game_prompt_keyboard.png");
    // A white tint leaves the colours of the picture as they are.
    EXPECT_EQ(world.get<engine::ui::ImageNode>(prompt).tint, engine::render::kWhite);
    const auto& ps = world.get<engine::ui::Style>(prompt);
    EXPECT_EQ(ps.width, engine::ui::Px(400));
    EXPECT_EQ(ps.height, engine::ui::Px(100));
    EXPECT_EQ(ps.margin, engine::ui::Edges::all(engine::ui::Auto));
    const auto& bounce = world.get<BouncingPromptComponent>(prompt);
    EXPECT_TRUE(bounce.is_active);
    // Repeating every two seconds, the pulse goes on for as long as the pause lasts.
    EXPECT_EQ(bounce.timer.mode(), engine::time::TimerMode::Repeating);
    EXPECT_EQ(bounce.timer.duration(), engine::time::from_seconds(2.0));
  }
}

TEST(PauseOverlay, PausingResumingAndPausingAgainLeavesExactlyOne) {
  engine::app::App app = paused_app(false);
  set_play(app, GameStates::Paused);
  ASSERT_EQ(overlays(app.world()).size(), 1u);
  const Entity first = overlays(app.world())[0];
  // The child is noted now because the root that lists it is gone after resuming.
  const Entity prompt = app.world().get<engine::ecs::Children>(first).entities[0];
  // This frame passes in Paused with no state change, so a system that built the overlay every
  // frame would leave two.
  app.update();
  EXPECT_EQ(overlays(app.world()).size(), 1u) << "built on entry only";

  set_play(app, GameStates::Playing);
  EXPECT_TRUE(overlays(app.world()).empty());
  // overlays() sees only marked roots, so a picture left behind without its parent would escape
  // it; the entity itself has to be asked.
  EXPECT_FALSE(app.world().alive(prompt)) << "the picture goes with the veil";
  set_play(app, GameStates::Paused);
  EXPECT_EQ(overlays(app.world()).size(), 1u);
}

}  // namespace
}  // namespace zephyrion::ui
