// The character-selection screen with two joined slots, and the game-over
// screen, drawn offscreen: what the layout placed is what the pixels show.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/render/camera.hpp"
#include "engine/render/components.hpp"
#include "engine/render/font.hpp"
#include "engine/render/plugin.hpp"
#include "engine/render/readback.hpp"
#include "engine/ui/render_glue.hpp"
#include "src/ui/end_screens.hpp"
#include "tests/src/ui/character_selection/selection_fixture.hpp"
#include "tests/support/gl_context.hpp"

namespace zephyrion::ui {
namespace {

namespace render = engine::render;
using engine::input::GamepadButtonType;
using engine::input::KeyCode;
using test::Entity;
using Rgba = std::array<std::uint8_t, 4>;

constexpr int kWidth = 256;
constexpr int kHeight = 256;
// Half grey in linear light. The screenshots hold sRGB bytes, where linear 0.5 reads as 188, and
// the expected values below follow from that.
const render::Color kClear = render::Color::linear(0.5f, 0.5f, 0.5f, 1.0f);

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 10) {
  // Compares red, green and blue only; alpha is left out.
  for (int c = 0; c < 3; ++c) {
    if (std::abs(int{got[c]} - int{want[c]}) > tolerance) {
      return ::testing::AssertionFailure() << "got (" << int{got[0]} << ", " << int{got[1]} << ", " << int{got[2]}
                                           << ") want (" << int{want[0]} << ", " << int{want[1]} << ", "
                                           << int{want[2]} << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

// Picks a pixel by its share of a rectangle: 0.5, 0.5 is the middle and 0.5, 0.05 lies just under
// the top edge. Clamping keeps a rectangle that reaches past the picture from reading outside it.
Rgba at(const render::ImageData& shot, engine::ui::Rect r, float fx, float fy) {
  const int x = std::clamp(static_cast<int>(r.x + fx * r.width), 0, shot.width - 1);
  const int y = std::clamp(static_cast<int>(r.y + fy * r.height), 0, shot.height - 1);
  return shot.pixel(x, y);
}

class SelectionRender : public testing::GlTest {};

// Ties layout to pixels: rectangles come from the laid-out nodes, and the screenshot is sampled at
// those places. The two slots show different characters, so a mix-up between them would change the
// colours.
TEST_F(SelectionRender, TwoJoinedSlotsShowTheirPanelsCarouselsArrowsAndStatBars) {
  const std::string size_error = testing::ensure_gl_window_size(kWidth, kHeight);
  ASSERT_TRUE(size_error.empty()) << size_error;
  {
    test::SelectionApp s;
    engine::ecs::World& world = s.world();
    s.h.app().add_plugins(render::RenderPlugin{});
    // The size belongs to a resource that has to exist already, so this follows the render plugin.
    world.resource_mut<render::RenderContext>().size = {kWidth, kHeight};
    s.h.app().add_plugins(engine::ui::UiRenderPlugin{});
    // The layout gets the same size as the framebuffer. That makes a node's rectangle usable
    // directly as pixel coordinates in at().
    world.insert_resource(engine::ui::UiViewport{{kWidth, kHeight}});
    world.insert_resource(render::ClearColor{kClear});
    world.spawn(render::Camera::make_2d(), render::Camera2d{});
    s.tap(KeyCode::Enter);
    s.tap_pad(2, GamepadButtonType::South);
    // The second player's carousel must be filled before the d-pad press below can turn it.
    s.settle();
    s.tap_pad(2, GamepadButtonType::DPadRight);  // player two shows Juggernaut
    s.settle();
    // Read after the last frame, so picture and node rectangles describe the same state.
    const render::ImageData shot = render::read_framebuffer_rgba8({kWidth, kHeight});
    const auto rect = [&](Entity e) { return world.get<engine::ui::Node>(e).rect; };

    for (std::uint8_t p = 0; p < 2; ++p) {
      SCOPED_TRACE("slot " + std::to_string(p));
      const Entity carousel = s.carousel(p);
      const auto& pictures = s.children(carousel);
      ASSERT_EQ(pictures.size(), 3u);
      const Rgba captain{0, 200, 255, 255};
      const Rgba juggernaut{255, 128, 0, 255};
      EXPECT_TRUE(near(at(shot, rect(pictures[1]), 0.5f, 0.5f), p == 0 ? captain : juggernaut))
          << "the chosen character large in the middle";
      // The left neighbour must be smaller than the centre picture and end where that one begins,
      // with one pixel allowed for rounding.
      EXPECT_LT(rect(pictures[0]).height, rect(pictures[1]).height);
      EXPECT_LT(rect(pictures[0]).x + rect(pictures[0]).width, rect(pictures[1]).x + 1.0f);
      // The neighbour is the other character. A pixel equal to that character's full colour would
      // mean that the dimming tint was not applied.
      const Rgba side = at(shot, rect(pictures[0]), 0.5f, 0.5f);
      EXPECT_FALSE(near(side, p == 0 ? juggernaut : captain, 10)) << "the side pictures are dimmed";

      // The panel's dark veil over the grey clear colour, left of the arrows.
      const Entity left = s.node_of_slot<CharacterSelectionLeft>(p);
      // Sampled near the top edge to stay clear of the arrow. Blending is done in linear light:
      // 0.5 times 0.4 leaves 0.2, which reads as 124 in sRGB.
      const Rgba veil = at(shot, rect(left), 0.5f, 0.05f);
      EXPECT_TRUE(near(veil, {124, 124, 124, 255}, 12)) << "black at alpha 0.6 over the grey background";
      const Entity arrow = s.button(ButtonActionComponent::character_select_left(p));
      EXPECT_TRUE(rect(arrow).width > 0.0f && rect(arrow).height > 0.0f);
      EXPECT_TRUE(near(at(shot, rect(s.children(arrow)[0]), 0.5f, 0.5f), {128, 128, 128, 255}, 12))
          << "the arrow's frame 0";

      // The health bar: white, a share of its track.
      const Entity health_row = s.children(s.stats_column(p))[0];
      const Entity track = s.children(health_row)[1];
      const Entity bar = s.children(track)[0];
      // The bar is measured against its track, so the check holds at other window sizes. The
      // shares are 85 / 160 for the captain and 150 / 160 for Juggernaut, from health plus
      // shields.
      EXPECT_NEAR(rect(bar).width / rect(track).width, p == 0 ? 0.53125f : 0.9375f, 0.02f);
      EXPECT_TRUE(near(at(shot, rect(bar), 0.5f, 0.5f), {255, 255, 255, 255}));
    }
    EXPECT_LT(world.get<engine::ui::Node>(s.carousel(0)).rect.x, world.get<engine::ui::Node>(s.carousel(1)).rect.x)
        << "slots side by side";
    world.remove_resource<render::RenderContext>();
  }
}

// Needs no slots or players' input, so it builds its own app with just the resources set below
// instead of using SelectionApp.
TEST_F(SelectionRender, TheGameOverScreenShowsTheStatisticsPanel) {
  const std::string size_error = testing::ensure_gl_window_size(kWidth, kHeight);
  ASSERT_TRUE(size_error.empty()) << size_error;
  {
    testing::HeadlessApp h;
    engine::ecs::World& world = h.world();
    auto& app = h.app();
    // The state is set before the OnEnter system is added further down. That works because no
    // frame runs until both are in place.
    app.init_state(zephyrion_interface::states::AppStates::GameOver);
    app.add_event<zephyrion_interface::audio::ChangeBackgroundMusicEvent>();
    app.add_plugins(render::RenderPlugin{});
    world.resource_mut<render::RenderContext>().size = {kWidth, kHeight};
    app.add_plugins(engine::ui::UiRenderPlugin{});
    world.insert_resource(engine::ui::UiViewport{{kWidth, kHeight}});
    world.insert_resource(render::ClearColor{kClear});
    world.spawn(render::Camera::make_2d(), render::Camera2d{});
    app.insert_resource(engine::assets::AssetServer(std::filesystem::temp_directory_path()));
    app.insert_resource(zephyrion_interface::game::PlayingOnArcadeResource{false});
    assets::UiAssets ui = test::make_ui_assets(world);
    // Replaces the font of the shared sheets with one loaded from a file, so that the text has
    // glyphs to measure and draw.
    ui.font_lunchds = world.resource_mut<engine::assets::Assets<engine::render::FontAsset>>().add(
        engine::render::FontAsset{std::make_shared<render::Font>(render::Font::from_file(testing::test_font_path()))});
    app.insert_resource(ui);
    zephyrion_interface::game::UserStatsByPlayerForCurrentGameCache stats;
    stats[0] = {12, 9, 0};
    // Kills are kept per player and then per mob type, so this gives player 0 four drones.
    zephyrion_interface::game::MobKillsByPlayerForCurrentGame kills;
    kills[0][zephyrion_interface::spawnable::EnemyMobType::Drone] = 4;
    app.insert_resource(stats);
    app.insert_resource(kills);
    app.add_systems(engine::ecs::OnEnter(zephyrion_interface::states::AppStates::GameOver),
                    engine::ecs::system(setup_game_over_system, "setup_game_over_system"));
    h.frames(2);
    const render::ImageData shot = render::read_framebuffer_rgba8({kWidth, kHeight});

    engine::ecs::Query<Entity, const engine::ui::TextNode&> texts(world, 0, world.change_tick());
    // Exactly one text node must exist: all the statistics are lines of a single text. Its direct
    // parent is taken as the panel.
    auto text = texts.single();
    ASSERT_TRUE(text) << text.message();
    const Entity text_entity = std::get<0>(*text.value);
    const Entity panel = world.get<engine::ecs::Parent>(text_entity).entity;
    const engine::ui::Rect pr = world.get<engine::ui::Node>(panel).rect;
    const engine::ui::Rect tr = world.get<engine::ui::Node>(text_entity).rect;
    EXPECT_NEAR(pr.x + pr.width / 2, kWidth / 2.0f, 1.0f) << "the panel is centred";
    // Five lines of 32 make 160, and the factor 0.9 lowers the limit to 144 to leave room for the
    // font's own line height.
    EXPECT_GT(tr.height, 5 * 32.0f * 0.9f) << "at least five lines of size 32";
    // Black at alpha 0.9 leaves 0.05 of the linear grey, which reads as 63.
    EXPECT_TRUE(near(at(shot, pr, 0.5f, 0.02f), {63, 63, 63, 255}, 12)) << "black at alpha 0.9 over grey";
    // Counts bright pixels inside the text's rectangle, cut to the picture. The limit of 200 lies
    // above the clear colour at 188 and the panel at 63, so neither counts as ink.
    int ink = 0;
    for (int y = std::max(0, static_cast<int>(tr.y)); y < std::min(kHeight, static_cast<int>(tr.y + tr.height)); ++y) {
      for (int x = std::max(0, static_cast<int>(tr.x)); x < std::min(kWidth, static_cast<int>(tr.x + tr.width)); ++x) {
        if (shot.pixel(x, y)[0] > 200) ++ink;
      }
    }
    EXPECT_GT(ink, 500) << "the white statistics text is drawn";
    EXPECT_TRUE(near(shot.pixel(5, 5), {188, 188, 188, 255}, 12)) << "outside the panel the clear colour shows";
    world.remove_resource<render::RenderContext>();
  }
}

}  // namespace
}  // namespace zephyrion::ui
