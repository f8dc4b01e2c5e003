// The victory and game-over screens: the statistics text for given cache
// contents, and the tree each screen builds on entering its state.

#include "src/ui/end_screens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/font.hpp"
#include "engine/render/plugin.hpp"
#include "engine/render/readback.hpp"
#include "engine/ui/components.hpp"
#include "engine/ui/render_glue.hpp"
#include "engine/ui/visuals.hpp"
#include "src/ui/button.hpp"
#include "src/ui/pause_menu.hpp"
#include "src/ui/ui.hpp"
#include "tests/src/ui/ui_fixture.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/reference_image.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui {
namespace {

using engine::ecs::Entity;
using zephyrion_interface::game::MobKillsByPlayerForCurrentGame;
using zephyrion_interface::game::UserStat;
using zephyrion_interface::game::UserStatsByPlayerForCurrentGameCache;
using zephyrion_interface::spawnable::EnemyMobType;
using zephyrion_interface::states::AppStates;

UserStatsByPlayerForCurrentGameCache shots(std::uint64_t user, std::uint64_t fired, std::uint64_t hit) {
  UserStatsByPlayerForCurrentGameCache c;
  c[user] = UserStat{fired, hit, 0};
  return c;
}

MobKillsByPlayerForCurrentGame kills(std::uint64_t user,
                                     std::initializer_list<std::pair<EnemyMobType, std::uint64_t>> counts) {
  MobKillsByPlayerForCurrentGame c;
  auto& kinds = c[user];
  for (const auto& [kind, n] : counts) kinds[kind] = n;
  return c;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

TEST(EndScreenStatistics, ShotsAccuracyAndKillsOfPlayerOne) {
  struct Row {
    const char* what;
    UserStatsByPlayerForCurrentGameCache stats;
    MobKillsByPlayerForCurrentGame kills;
    std::string head;                    // the shot and accuracy lines
    std::vector<std::string> kill_lines;  // in any order
  };
  const std::vector<Row> rows = {
      {"player one never fired", {}, {}, "Projectiles fired: 0\nAccuracy: 100.00%", {}},
      {"player one's entry without a shot", shots(0, 0, 0), {}, "Projectiles fired: 0\nAccuracy: 100.00%", {}},
      {"3 shots, 1 hit", shots(0, 3, 1), {}, "Projectiles fired: 3\nAccuracy: 33.33%", {}},
      {"3 shots, 2 hits rounds up", shots(0, 3, 2), {}, "Projectiles fired: 3\nAccuracy: 66.67%", {}},
      {"a volley's hits can pass its shots", shots(0, 2, 3), {}, "Projectiles fired: 2\nAccuracy: 150.00%", {}},
      {"only user 0 counts", shots(1, 9, 9), kills(1, {{EnemyMobType::Pawn, 5}}),
       "Projectiles fired: 0\nAccuracy: 100.00%", {}},
      {"user 0 with an empty kill map", shots(0, 1, 0), kills(0, {}), "Projectiles fired: 1\nAccuracy: 0.00%", {}},
      {"two kinds", shots(0, 40, 10), kills(0, {{EnemyMobType::Drone, 4}, {EnemyMobType::Pawn, 12}}),
       "Projectiles fired: 40\nAccuracy: 25.00%", {"Drone: 4", "Pawn: 12"}},
      {"kinds sharing a name stay apart under their variant names", {},
       kills(0, {{EnemyMobType::StraferLeft, 1}, {EnemyMobType::StraferRight, 2}, {EnemyMobType::MechaFerritharax, 1}}),
       "Projectiles fired: 0\nAccuracy: 100.00%", {"StraferLeft: 1", "StraferRight: 2", "MechaFerritharax: 1"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::string text = end_screen_statistics_text(r.stats, r.kills);
    const std::string fixed = r.head + "\n\nEnemies destroyed:\n";
    ASSERT_EQ(text.substr(0, fixed.size()), fixed) << text;
    const std::string list = text.substr(fixed.size());
    EXPECT_EQ(list, pprint_mob_kills_from_data(r.kills));
    if (r.kill_lines.empty()) {
      EXPECT_EQ(list, "") << "nothing after the heading line";
      continue;
    }
    auto got = lines(list);
    auto want = r.kill_lines;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "one line per kind, no trailing line break";
  }
}

// A headless app with the UI plugin, on the main menu until the test ends a run.
// With `before_ui`, the caller adds what it needs before the UI plugin (the renderer, say).
struct EndScreenApp {
  EndScreenApp(bool arcade, UserStatsByPlayerForCurrentGameCache stats, MobKillsByPlayerForCurrentGame kill_cache,
               const std::function<void(engine::app::App&)>& before_ui = {}) {
    auto& app = h.app();
    app.init_state(AppStates::MainMenu);
    app.init_state(zephyrion_interface::states::GameStates::Playing);
    app.add_event<zephyrion_interface::audio::ChangeBackgroundMusicEvent>();
    app.add_event<zephyrion_interface::audio::PlaySoundEffectEvent>();
    app.insert_resource(engine::assets::AssetServer(std::filesystem::temp_directory_path()));
    app.insert_resource(zephyrion_interface::game::PlayingOnArcadeResource{arcade});
    app.insert_resource(test::make_ui_assets(h.world()));
    app.insert_resource(std::move(stats));
    app.insert_resource(std::move(kill_cache));
    if (before_ui) before_ui(app);
    app.add_plugins(UiPlugin{});
    using namespace zephyrion_interface::states;
    app.add_systems(engine::ecs::OnExit(AppStates::GameOver), engine::ecs::clear_state_system<GameOverCleanup>);
    app.add_systems(engine::ecs::OnExit(AppStates::Victory), engine::ecs::clear_state_system<VictoryCleanup>);
    h.frames(1);
  }
  template <typename Marker>
  std::vector<Entity> roots() {
    engine::ecs::Query<Entity, engine::ecs::With<Marker>> q(h.world(), 0, h.world().change_tick());
    return q.entities();
  }
  testing::HeadlessApp h;
};

TEST(EndScreen, EachScreenShowsItsPictureTheRunsStatisticsAndTheRestartPrompt) {
  struct Row {
    AppStates state;
    bool arcade;
    const char* background;
    const char* prompt;
  };
  const Row rows[] = {
      {AppStates::GameOver, false, "texture/game_over_background.png", "texture/restart_game_prompt_keyboard.png"},
      {AppStates::Victory, true, "texture/victory_background.png", "texture/restart_game_prompt_arcade.png"},
  };
  using namespace zephyrion_interface::states;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(to_string(r.state)) + (r.arcade ? ", arcade" : ", keyboard"));
    EndScreenApp screen_app(r.arcade, shots(0, 3, 2), kills(0, {{EnemyMobType::Drone, 4}}));
    testing::HeadlessApp& h = screen_app.h;
    test::Collector<zephyrion_interface::audio::ChangeBackgroundMusicEvent> music(h.world());
    h.go_to(r.state);

    const auto requests = music.take();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bg_music_type, std::nullopt) << "no new track";
    EXPECT_EQ(requests[0].loop_from, std::nullopt);
    EXPECT_EQ(requests[0].fade_in, std::nullopt);
    EXPECT_EQ(requests[0].fade_out, std::chrono::nanoseconds(std::chrono::seconds(5)));

    const bool victory = r.state == AppStates::Victory;
    const auto screen =
        victory ? screen_app.roots<VictoryCleanup>() : screen_app.roots<GameOverCleanup>();
    ASSERT_EQ(screen.size(), 1u);
    const Entity root = screen[0];
    EXPECT_EQ(h.world().has<VictoryUI>(root), victory) << "the victory root is named, the game-over one is not";
    EXPECT_EQ(h.world().get<engine::ui::Style>(root).width, engine::ui::Percent(100));

    const auto& top = h.world().get<engine::ecs::Children>(root).entities;
    ASSERT_EQ(top.size(), 1u);
    const Entity background = top[0];
    EXPECT_EQ(h.world().get<engine::ui::ImageNode>(background).image.path(), r.background);
    EXPECT_EQ(h.world().get<engine::ui::Style>(background).justify_content, engine::ui::JustifyContent::End)
        << "panel and prompt packed at the bottom";

    const auto& parts = h.world().get<engine::ecs::Children>(background).entities;
    ASSERT_EQ(parts.size(), 2u);
    const Entity panel = parts[0];
    const Entity prompt = parts[1];
    EXPECT_EQ(h.world().get<engine::ui::BackgroundColor>(panel).color,
              engine::render::Color::srgb(0.0f, 0.0f, 0.0f, 0.9f));
    EXPECT_EQ(h.world().get<engine::ui::Style>(panel).margin.top, engine::ui::Percent(25));
    const Entity text = h.world().get<engine::ecs::Children>(panel).entities.at(0);
    const auto& node = h.world().get<engine::ui::TextNode>(text);
    EXPECT_EQ(node.value, "Projectiles fired: 3\nAccuracy: 66.67%\n\nEnemies destroyed:\nDrone: 4");
    EXPECT_EQ(node.size, 32.0f);
    EXPECT_EQ(node.color, engine::render::kWhite);
    EXPECT_EQ(node.justify, engine::ui::TextJustify::Centre);
    EXPECT_EQ(node.font, h.world().resource<assets::UiAssets>().font_lunchds);

    EXPECT_EQ(h.world().get<engine::ui::ImageNode>(prompt).image.path(), r.prompt);
    EXPECT_EQ(h.world().get<engine::ui::Style>(prompt).width, engine::ui::Px(400));
    EXPECT_EQ(h.world().get<engine::ui::Style>(prompt).margin.bottom, engine::ui::Percent(10));
    EXPECT_TRUE(h.world().get<BouncingPromptComponent>(prompt).is_active);
    EXPECT_EQ(h.world().get<BouncingPromptComponent>(prompt).timer.mode(), engine::time::TimerMode::Repeating);

    // Later counts do not change the text; the reset removes the screen.
    h.world().resource_mut<UserStatsByPlayerForCurrentGameCache>()[0].total_shots_fired = 99;
    h.frames(2);
    EXPECT_EQ(h.world().get<engine::ui::TextNode>(text).value.substr(0, 21), "Projectiles fired: 3\n");
    h.go_to(AppStates::MainMenu);
    EXPECT_FALSE(h.world().alive(root));
    EXPECT_FALSE(h.world().alive(prompt));
  }
}


// The game's font: the generated pack's when it has been built, else a system font.
std::filesystem::path end_screen_font() {
  if (const char* bin = std::getenv("ZEPHYRION_BINARY_DIR")) {
    const std::filesystem::path pack = std::filesystem::path(bin) / "assets/fonts/Lunchds.ttf";
    if (std::filesystem::exists(pack)) return pack;
  }
  return testing::test_font_path();
}

// The game-over screen of a run that destroyed every kind of enemy, drawn at
// 1280 x 720: the statistics panel holds its sixteen lines (the panel no
// longer shrinks below its text), so none of them runs under the restart prompt.
TEST(EndScreenRender, EveryKindOfKillStaysClearOfTheRestartPrompt) {
  constexpr int kWidth = 1280;
  constexpr int kHeight = 720;
  const std::string size_error = testing::ensure_gl_window_size(kWidth, kHeight);
  ASSERT_TRUE(size_error.empty()) << size_error;

  MobKillsByPlayerForCurrentGame every_kind;
  for (std::size_t i = 0; i < zephyrion_interface::spawnable::enemy_mob_type_names.size(); ++i) {
    every_kind[0][static_cast<EnemyMobType>(i)] = 10 + i;
  }
  const auto font = std::make_shared<engine::render::Font>(engine::render::Font::from_file(end_screen_font()));
  {
    EndScreenApp screen_app(false, shots(0, 120, 77), every_kind, [&](engine::app::App& app) {
      engine::ecs::World& world = app.world();
      app.add_plugins(engine::render::RenderPlugin{});
      world.resource_mut<engine::render::RenderContext>().size = {kWidth, kHeight};
      app.add_plugins(engine::ui::UiRenderPlugin{});
      world.insert_resource(engine::ui::UiViewport{{kWidth, kHeight}});
      app.add_systems(engine::ecs::OnExit(AppStates::MainMenu),
                      engine::ecs::clear_state_system<zephyrion_interface::states::MainMenuCleanup>);
      world.resource_mut<assets::UiAssets>().font_lunchds =
          world.resource_mut<engine::assets::Assets<engine::render::FontAsset>>().add(engine::render::FontAsset{font});
      // The two pictures as the game's pack has them (the prompt 400 x 100), ready at once.
      auto& server = world.resource_mut<engine::assets::AssetServer>();
      auto& images = world.init_resource<engine::assets::Assets<engine::render::Image>>();
      images.insert(server.load<engine::render::Image>(kGameOverBackground).id(),
                    engine::render::Image{engine::render::ImageData::filled(64, 36, {60, 0, 0, 255}), std::nullopt});
      images.insert(server.load<engine::render::Image>(kRestartPromptKeyboard).id(),
                    engine::render::Image{engine::render::ImageData::filled(400, 100, {255, 210, 60, 255}),
                                          std::nullopt});
    });
    testing::HeadlessApp& h = screen_app.h;
    h.go_to(AppStates::GameOver);
    h.frames(2);  // the pictures' and the text's sizes reach the layout
    const engine::render::ImageData shot = engine::render::read_framebuffer_rgba8({kWidth, kHeight});
    // To look at the screen: ZEPHYRION_END_SCREEN_PNG=<file.png> in the environment writes the frame there.
    if (const char* out = std::getenv("ZEPHYRION_END_SCREEN_PNG")) testing::write_png(out, shot);

    const auto screen = screen_app.roots<zephyrion_interface::states::GameOverCleanup>();
    ASSERT_EQ(screen.size(), 1u);
    const Entity background = h.world().get<engine::ecs::Children>(screen[0]).entities.at(0);
    const auto& parts = h.world().get<engine::ecs::Children>(background).entities;
    ASSERT_EQ(parts.size(), 2u);
    const Entity panel = parts[0];
    const Entity prompt = parts[1];
    const Entity text = h.world().get<engine::ecs::Children>(panel).entities.at(0);
    const engine::ui::Rect panel_rect = h.world().get<engine::ui::Node>(panel).rect;
    const engine::ui::Rect text_rect = h.world().get<engine::ui::Node>(text).rect;
    const engine::ui::Rect prompt_rect = h.world().get<engine::ui::Node>(prompt).rect;
    EXPECT_FLOAT_EQ(prompt_rect.width, 400.0f);
    EXPECT_FLOAT_EQ(prompt_rect.height, 100.0f) << "the prompt keeps its size";

    // Each line's rect as the renderer places it: centred in the text's rect, one line height apart.
    const auto& value = h.world().get<engine::ui::TextNode>(text).value;
    const engine::render::TextLayout block = font->layout(value, 32.0f, text_rect.width * 1.0001f + 0.01f,
                                                          engine::render::TextJustify::Center);
    ASSERT_EQ(block.line_widths.size(), 16u) << "shots, accuracy, a blank, the heading and twelve kinds";
    const float line_height = font->metrics(32.0f).line_height;
    EXPECT_NEAR(text_rect.height, line_height * 16.0f, 0.5f) << "the text's rect holds all its lines";
    EXPECT_GE(panel_rect.height, text_rect.height + 20.0f) << "and the panel holds the text and its padding";
    for (std::size_t i = 0; i < block.line_widths.size(); ++i) {
      const float w = block.line_widths[i];
      if (w <= 0.0f) continue;
      const engine::ui::Rect line{text_rect.x + (text_rect.width - w) * 0.5f,
                                  text_rect.y + line_height * static_cast<float>(i), w, line_height};
      SCOPED_TRACE("line " + std::to_string(i));
      const bool overlaps = line.x < prompt_rect.x + prompt_rect.width && prompt_rect.x < line.x + line.width &&
                            line.y < prompt_rect.y + prompt_rect.height && prompt_rect.y < line.y + line.height;
      EXPECT_FALSE(overlaps) << "line at y " << line.y << ".." << line.y + line.height << ", prompt from "
                             << prompt_rect.y;
    }
    h.world().remove_resource<engine::render::RenderContext>();  // GPU objects go while the context is current
  }
}

}  // namespace
}  // namespace zephyrion::ui
