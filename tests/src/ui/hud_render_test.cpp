// The HUD drawn offscreen over a running game's play field, at 1280 x 720 with
// one player and at 1920 x 1080 with two: the panels are drawn where the
// layout put them, the texts have ink, the centre text reads against a bright
// play field and a gate flash tints the bottom edge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/camera.hpp"
#include "engine/render/components.hpp"
#include "engine/render/font.hpp"
#include "engine/render/plugin.hpp"
#include "engine/render/readback.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/render_glue.hpp"
#include "tests/src/ui/hud_fixture.hpp"
#include "tests/support/gl_context.hpp"
#include "zephyrion_interface/src/abilities.hpp"
#include "zephyrion_interface/src/health.hpp"

namespace zephyrion::ui::test {
namespace {

namespace render = engine::render;
using engine::time::Timer;
using engine::time::TimerMode;
using zephyrion_interface::abilities::AbilityCooldownComponent;
using zephyrion_interface::abilities::AbilitySlotIDComponent;
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::player::PlayerComponent;
using zephyrion_interface::player::PlayerIDComponent;
using Rgba = std::array<std::uint8_t, 4>;

// The play field: a dark blue clear colour with a bright grey square behind
// the centre text.
const render::Color kField = render::Color::linear(0.0f, 0.0f, 0.1f, 1.0f);
const render::Color kBright = render::Color::linear(0.8f, 0.8f, 0.8f, 1.0f);

std::filesystem::path ui_font_path() {
  if (const char* source = std::getenv("ZEPHYRION_SOURCE_DIR")) {
    const std::filesystem::path pack = std::filesystem::path(source) / "assets/fonts/Lunchds.ttf";
    if (std::filesystem::exists(pack)) return pack;
  }
  return testing::test_font_path();
}

int luminance(Rgba p) { return (p[0] * 2126 + p[1] * 7152 + p[2] * 722) / 10000; }

struct Shot {
  render::ImageData image;
  Rgba at(float x, float y) const {
    const int ix = std::clamp(static_cast<int>(x), 0, image.width - 1);
    const int iy = std::clamp(static_cast<int>(y), 0, image.height - 1);
    return image.pixel(ix, iy);
  }
  Rgba at(engine::ui::Rect r, float fx, float fy) const { return at(r.x + fx * r.width, r.y + fy * r.height); }
  // Pixels of the rect whose luminance passes `min`.
  int bright_pixels(engine::ui::Rect r, int min) const {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y) {
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        if (luminance(at(static_cast<float>(x), static_cast<float>(y))) >= min) ++n;
      }
    }
    return n;
  }
};

struct Case {
  engine::ui::Size window;
  int players;
};

class HudRender : public testing::GlTest, public ::testing::WithParamInterface<Case> {};

TEST_P(HudRender, PanelsTextsCentreTextAndFlashOverThePlayField) {
  const auto [window, players] = GetParam();
  const int w = static_cast<int>(window.width);
  const int h = static_cast<int>(window.height);
  const std::string size_error = testing::ensure_gl_window_size(w, h);
  ASSERT_TRUE(size_error.empty()) << size_error;
  std::vector<CharacterType> joined{CharacterType::Captain};
  if (players == 2) joined.push_back(CharacterType::Juggernaut);
  {
    HudApp hud(joined, window, std::chrono::milliseconds(50));
    engine::ecs::World& world = hud.world();
    auto& ui_assets = world.resource_mut<assets::UiAssets>();
    ui_assets.font_lunchds = world.resource_mut<engine::assets::Assets<engine::render::FontAsset>>().add(
        engine::render::FontAsset{std::make_shared<render::Font>(render::Font::from_file(ui_font_path()))});
    hud.app().add_plugins(render::RenderPlugin{});
    world.resource_mut<render::RenderContext>().size = {w, h};
    hud.app().add_plugins(engine::ui::UiRenderPlugin{});
    world.insert_resource(render::ClearColor{kField});
    world.spawn(render::Camera::make_2d(), render::Camera2d{});
    const auto bright = solid_image(world, {255, 255, 255, 255});
    world.spawn(engine::render::Sprite{bright, kBright, glm::vec2(0.6f * w, 0.3f * h)}, engine::transform::Transform{});

    // Ships at half health and shields with half-run cooldowns.
    for (int p = 0; p < players; ++p) {
      HealthComponent health(100, 50, 1.0f);
      health.health = 50;
      health.shields = 25;
      health.armor = 2;
      const auto ship = world.spawn(PlayerComponent{}, p == 0 ? PlayerIDComponent::One : PlayerIDComponent::Two,
                                    health);
      for (auto slot : {AbilitySlotIDComponent::One, AbilitySlotIDComponent::Two}) {
        Timer cooldown = Timer::from_seconds(4.0, TimerMode::Once);
        cooldown.set_elapsed(engine::time::from_seconds(2.0));
        engine::ecs::set_parent(world, world.spawn(slot, AbilityCooldownComponent{cooldown}), ship);
      }
    }
    // A defense level in a formation wave.
    zephyrion_interface::run::Level level;
    level.name = "Test Level I";
    level.objective = zephyrion_interface::objective::Objective{zephyrion_interface::objective::DefenseData{10, 20}};
    hud.run().current_level = level;

    hud.enter_game();
    zephyrion_interface::run::LevelPhase phase;
    Timer phase_timer = Timer::from_seconds(30.0, TimerMode::Once);
    phase_timer.set_elapsed(engine::time::from_seconds(17.6));
    phase.phase_type = zephyrion_interface::run::FormationSpawnPhase{phase_timer, phase_timer, "easy"};
    phase.intro_text = "Wave One";
    hud.run().current_level->current_phase = phase;
    hud.send(zephyrion_interface::run::CyclePhaseEvent{});
    hud.send(zephyrion_interface::objective::MobReachedBottomGateEvent{
        std::nullopt, std::nullopt, zephyrion_interface::spawnable::DefenseInteraction::damage(1)});
    hud.frames(4);  // the flash at 0.15 s of 0.4
    const Shot shot{render::read_framebuffer_rgba8({w, h})};
    const Rgba field = shot.at(0.15f * w, 0.3f * h);  // beside the square

    // Bars: the lower half of each track is filled, the upper half shows the field.
    for (auto [fill_marker, is_health] : {std::pair{0, true}, std::pair{1, false}}) {
      const auto fills = is_health ? hud.all<game::HealthValueUi>() : hud.all<game::ShieldsValueUi>();
      ASSERT_EQ(fills.size(), static_cast<std::size_t>(players));
      for (auto fill : fills) {
        const auto track = hud.rect(hud.get<engine::ecs::Parent>(fill).entity);
        const Rgba low = shot.at(track, 0.5f, 0.75f);
        const Rgba high = shot.at(track, 0.5f, 0.25f);
        if (is_health) {
          EXPECT_GT(low[0], 120) << "crimson health";
          EXPECT_GT(low[0], low[1] + 80);
        } else {
          EXPECT_GT(low[1], 120) << "cyan shields";
          EXPECT_GT(low[2], 120);
          EXPECT_LT(low[0], 60);
        }
        const std::size_t c = is_health ? 0 : 1;  // red for health, green for shields
        EXPECT_GT(int{low[c]} - int{high[c]}, 80) << "the empty half shows only the faint track";
      }
    }
    // Armor: two gold strips.
    EXPECT_EQ(hud.all<game::ArmorCounterUi>().size(), static_cast<std::size_t>(2 * players));
    for (auto strip : hud.all<game::ArmorCounterUi>()) {
      const Rgba p = shot.at(hud.rect(strip), 0.5f, 0.5f);
      EXPECT_GT(p[0], 150);
      EXPECT_GT(p[1], 100);
      EXPECT_LT(p[2], 60);
    }
    // Ability icons: blue below the shade, darkened under it.
    for (auto icon : hud.all<game::AbilityIconUi>()) {
      const auto r = hud.rect(icon);
      EXPECT_GT(r.width, 50.0f) << "legible";
      const Rgba free = shot.at(r, 0.5f, 0.75f);
      const Rgba shaded = shot.at(r, 0.5f, 0.25f);
      EXPECT_GT(free[2], 200);
      EXPECT_LT(shaded[2], free[2] - 100) << "an 85 % black shade";
    }
    // Defense bar: half filled with blue.
    const auto defense_track = hud.children(hud.one<game::LevelDataUi>()).at(0);
    const auto track_rect = hud.rect(defense_track);
    EXPECT_GT(shot.at(track_rect, 0.25f, 0.5f)[2], 150);
    EXPECT_LT(shot.at(track_rect, 0.75f, 0.5f)[2], shot.at(track_rect, 0.25f, 0.5f)[2] - 100);

    // The texts have ink.
    for (auto marker_rect : {hud.rect(hud.one<game::PhaseNameUi>()), hud.rect(hud.one<game::LevelNameUi>()),
                             hud.rect(hud.children(hud.one<game::PhaseDataUi>()).at(0))}) {
      EXPECT_GT(marker_rect.width, 20.0f);
      EXPECT_GT(shot.bright_pixels(marker_rect, 200), 50) << "white letters";
    }
    // The centre text over the bright square: white letters on a darkened patch.
    const auto centre = hud.rect(hud.one<game::CenterTextUi>());
    ASSERT_GT(centre.width, 100.0f);
    EXPECT_GE(centre.height, 90.0f);
    const int ink = shot.bright_pixels(centre, 250);
    EXPECT_GT(ink, 200) << "letters drawn";
    int darkest = 255;
    for (float fx : {0.02f, 0.98f}) darkest = std::min(darkest, luminance(shot.at(centre, fx, 0.05f)));
    EXPECT_LT(darkest, luminance(shot.at(centre.x - 20, centre.y + centre.height / 2)) - 30)
        << "the patch behind the letters is darker than the square around it";

    // The warning flash over the bottom edge, in the free spacer of the bottom bar.
    const Rgba edge = shot.at(0.05f * w, h - 3.0f);
    EXPECT_GT(edge[0], field[0] + 60) << "red tint";

    world.remove_resource<render::RenderContext>();  // GPU objects go while the context is current
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, HudRender, ::testing::Values(Case{k720p, 1}, Case{k1080p, 2}),
                         [](const auto& info) { return std::to_string(info.param.players) + "_players"; });

}  // namespace
}  // namespace zephyrion::ui::test
