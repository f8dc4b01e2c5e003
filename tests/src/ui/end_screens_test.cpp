// The victory and game-over screens: the statistics text for given cache
// contents, and the tree each screen builds on entering its state.

#include "src/ui/end_screens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/components.hpp"
#include "engine/ui/visuals.hpp"
#include "src/ui/button.hpp"
#include "src/ui/ui.hpp"
#include "tests/src/ui/ui_fixture.hpp"
#include "tests/support/headless_app.hpp"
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
struct EndScreenApp {
  EndScreenApp(bool arcade, UserStatsByPlayerForCurrentGameCache stats, MobKillsByPlayerForCurrentGame kill_cache) {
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

}  // namespace
}  // namespace zephyrion::ui
