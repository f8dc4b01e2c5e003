// The victory and game-over screens: the statistics text for given cache
// contents, and the tree each screen builds on entering its state.

#include "src/ui/end_screens.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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

// The cache holds this one user only, so all others are absent rather than present with zeros. The
// third UserStat field stays 0, since the rows vary only shots and hits.
UserStatsByPlayerForCurrentGameCache shots(std::uint64_t user, std::uint64_t fired, std::uint64_t hit) {
  UserStatsByPlayerForCurrentGameCache c;
  c[user] = UserStat{fired, hit, 0};
  return c;
}

// Builds a cache for one user from a list of kind and count pairs. A kind given twice would keep
// its last count, because the loop assigns and does not add.
MobKillsByPlayerForCurrentGame kills(std::uint64_t user,
                                     std::initializer_list<std::pair<EnemyMobType, std::uint64_t>> counts) {
  MobKillsByPlayerForCurrentGame c;
  // The lookup inserts the user before the loop runs, so kills(0, {}) gives a user with an empty
  // map, which is a different input from an empty cache.
  auto& kinds = c[user];
  for (const auto& [kind, n] : counts) kinds[kind] = n;
  return c;
}

// Splits at line breaks and keeps empty pieces: "a\n" gives "a" and "". A trailing break in the
// text therefore shows up as an extra element and fails a comparison with the wanted lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // The index runs one past the last character, so the end of the text closes the last line just
  // as a break would. An empty text yields one empty line, not none.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      out.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return out;
}

// Each row's text is checked in two parts: a fixed head that must match exactly, and the list of
// kills, whose order is left open.
TEST(EndScreenStatistics, ShotsAccuracyAndKillsOfPlayerOne) {
  struct Row {
    const char* what;
    UserStatsByPlayerForCurrentGameCache stats;
    MobKillsByPlayerForCurrentGame kills;
    std::string head;                    // the shot and accuracy lines
    std::vector<std::string> kill_lines;  // in any order
  };
  // The accuracy is hits over shots as a percentage with two decimals: 1 of 3 gives 33.33, 2 of 3
  // gives 66.67, and 3 of 2 gives 150.00 with no cap. Without a shot there is nothing to divide
  // by, and the rows expect 100.00 both for a missing entry and for one full of zeros.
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
    // The break after the heading belongs to the fixed part, so a run without kills must end
    // exactly there.
    const std::string fixed = r.head + "\n\nEnemies destroyed:\n";
    // This has to stop the test on a mismatch: if the text were shorter than the fixed part, the
    // substr for the list below would throw. The substr here starts at 0 and merely returns what
    // there is.
    ASSERT_EQ(text.substr(0, fixed.size()), fixed) << text;
    const std::string list = text.substr(fixed.size());
    // Ties the tail to the helper's own output, in the helper's order. The sorted comparison
    // further down checks the names and counts against literals.
    EXPECT_EQ(list, pprint_mob_kills_from_data(r.kills));
    if (r.kill_lines.empty()) {
      EXPECT_EQ(list, "") << "nothing after the heading line";
      continue;
    }
    // Both sides are sorted because the order of the kinds is not part of what is checked. Copies
    // are sorted, so the row stays as written.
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
  // Sets up states, events and resources first, then the caller's hook, then the UI plugin, and
  // finally runs one frame. The two caches are in place before any screen is entered, which
  // matters because the screen's text is not updated afterwards.
  EndScreenApp(bool arcade, UserStatsByPlayerForCurrentGameCache stats, MobKillsByPlayerForCurrentGame kill_cache,
               const std::function<void(engine::app::App&)>& before_ui = {}) {
    auto& app = h.app();
    // Starting in the main menu makes a later move to an end state a real transition, with its
    // exit and enter steps.
    app.init_state(AppStates::MainMenu);
    app.init_state(zephyrion_interface::states::GameStates::Playing);
    app.add_event<zephyrion_interface::audio::ChangeBackgroundMusicEvent>();
    app.add_event<zephyrion_interface::audio::PlaySoundEffectEvent>();
    // The asset root is just a directory that exists. The tests compare the pictures' paths or put
    // the images in place themselves.
    app.insert_resource(engine::assets::AssetServer(std::filesystem::temp_directory_path()));
    app.insert_resource(zephyrion_interface::game::PlayingOnArcadeResource{arcade});
    app.insert_resource(test::make_ui_assets(h.world()));
    app.insert_resource(std::move(stats));
    app.insert_resource(std::move(kill_cache));
    // The hook comes after the UI assets are inserted because the render test replaces the font
    // handle inside that resource.
    if (before_ui) before_ui(app);
    app.add_plugins(UiPlugin{});
    using namespace zephyrion_interface::states;
    // Leaving an end state removes the entities that carry its cleanup marker. The check that the
    // screen is gone after the return to the main menu depends on these two systems.
    app.add_systems(engine::ecs::OnExit(AppStates::GameOver), engine::ecs::clear_state_system<GameOverCleanup>);
    app.add_systems(engine::ecs::OnExit(AppStates::Victory), engine::ecs::clear_state_system<VictoryCleanup>);
    // One frame runs in the main menu before a test asks for a transition.
    h.frames(1);
  }
  // Finds a screen by its marker, since nothing hands the test the root's id. The query is built
  // anew at each call, so call it after the state has been entered.
  template <typename Marker>
  std::vector<Entity> roots() {
    engine::ecs::Query<Entity, engine::ecs::With<Marker>> q(h.world(), 0, h.world().change_tick());
    return q.entities();
  }
  testing::HeadlessApp h;
};

// Walks the tree from the root to the background, then to the panel and the prompt, and from the
// panel to the text. The two rows cover both screens and both prompts, but not all four pairings.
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
    // These numbers reappear in the text checked below: 2 hits of 3 shots is 66.67%, and the one
    // kill entry becomes the line "Drone: 4".
    EndScreenApp screen_app(r.arcade, shots(0, 3, 2), kills(0, {{EnemyMobType::Drone, 4}}));
    testing::HeadlessApp& h = screen_app.h;
    // The collector is made before the transition so that the request sent on entering the state
    // is among those it takes.
    test::Collector<zephyrion_interface::audio::ChangeBackgroundMusicEvent> music(h.world());
    h.go_to(r.state);

    const auto requests = music.take();
    // Exactly one request is expected, and the test must stop otherwise because the next lines
    // index the first element.
    ASSERT_EQ(requests.size(), 1u);
    // With track, loop and fade-in all unset, the five-second fade-out is the only thing the
    // request carries.
    EXPECT_EQ(requests[0].bg_music_type, std::nullopt) << "no new track";
    EXPECT_EQ(requests[0].loop_from, std::nullopt);
    EXPECT_EQ(requests[0].fade_in, std::nullopt);
    EXPECT_EQ(requests[0].fade_out, std::chrono::nanoseconds(std::chrono::seconds(5)));

    const bool victory = r.state == AppStates::Victory;
    const auto screen =
        victory ? screen_app.roots<VictoryCleanup>() : screen_app.roots<GameOverCleanup>();
    // A count of one also shows that the marker sits on the root alone. The children do not carry
    // it, so the cleanup has to take them along with the root.
    ASSERT_EQ(screen.size(), 1u);
    const Entity root = screen[0];
    // Comparing with the flag checks both directions: the component must be there on victory and
    // must be missing on game over.
    EXPECT_EQ(h.world().has<VictoryUI>(root), victory) << "the victory root is named, the game-over one is not";
    EXPECT_EQ(h.world().get<engine::ui::Style>(root).width, engine::ui::Percent(100));

    const auto& top = h.world().get<engine::ecs::Children>(root).entities;
    ASSERT_EQ(top.size(), 1u);
    const Entity background = top[0];
    EXPECT_EQ(h.world().get<engine::ui::ImageNode>(background).image.path(), r.background);
    EXPECT_EQ(h.world().get<engine::ui::Style>(background).justify_content, engine::ui::JustifyContent::End)
        << "panel and prompt packed at the bottom";

    const auto& parts = h.world().get<engine::ecs::Children>(background).entities;
    // The two children are told apart by position only: the panel has to come before the prompt.
    // Swapping them would make the checks below look for the wrong components.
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
    // A percentage margin is taken from the width, even at the bottom: 10% in a window 1280 wide
    // is 128 px, which the render test measures.
    EXPECT_EQ(h.world().get<engine::ui::Style>(prompt).margin.bottom, engine::ui::Percent(10));
    EXPECT_TRUE(h.world().get<BouncingPromptComponent>(prompt).is_active);
    EXPECT_EQ(h.world().get<BouncingPromptComponent>(prompt).timer.mode(), engine::time::TimerMode::Repeating);

    // Later counts do not change the text; the reset removes the screen.
    h.world().resource_mut<UserStatsByPlayerForCurrentGameCache>()[0].total_shots_fired = 99;
    // Two frames give any system that would follow the cache time to rewrite the text.
    h.frames(2);
    // The first 21 characters include the line break, so the 3 cannot be the start of a longer
    // number. A refreshed text would show 99 here.
    EXPECT_EQ(h.world().get<engine::ui::TextNode>(text).value.substr(0, 21), "Projectiles fired: 3\n");
    h.go_to(AppStates::MainMenu);
    EXPECT_FALSE(h.world().alive(root));
    // The prompt is a grandchild of the root, so this shows that the removal reaches the whole
    // tree and not just the first level.
    EXPECT_FALSE(h.world().alive(prompt));
  }
}


// A file of the generated pack, when it has been built.
std::optional<std::filesystem::path> pack_file(const std::string& path) {
  // Without the variable, or when the file is not in the pack, the result is empty and the callers
  // fall back to a substitute.
  if (const char* bin = std::getenv("ZEPHYRION_BINARY_DIR")) {
    const std::filesystem::path pack = std::filesystem::path(bin) / "assets" / path;
    if (std::filesystem::exists(pack)) return pack;
  }
  return std::nullopt;
}

// The game's font: the pack's, else a system font.
std::filesystem::path end_screen_font() {
  // The argument of value_or is evaluated in either case, so the system font is looked up even
  // when the pack has its own.
  return pack_file("fonts/Lunchds.ttf").value_or(testing::test_font_path());
}

// The game's picture: the pack's, else one of the same size in one colour.
engine::render::ImageData end_screen_picture(const std::string& path, int width, int height,
                                             std::array<std::uint8_t, 4> rgba) {
  // A picture from the pack keeps its own size. Width, height and colour count only for the
  // substitute.
  if (const auto file = pack_file(path)) return engine::render::load_image(*file);
  return engine::render::ImageData::filled(width, height, rgba);
}

MobKillsByPlayerForCurrentGame first_kinds(std::size_t count) {
  MobKillsByPlayerForCurrentGame kinds;
  // Casting the index relies on the kinds being numbered from 0 without gaps, and the count must
  // not exceed their number. The counts start at 10, so twelve kinds get 10 to 21, all two digits
  // wide, and all belong to user 0.
  for (std::size_t i = 0; i < count; ++i) kinds[0][static_cast<EnemyMobType>(i)] = 10 + i;
  return kinds;
}

// The end screens drawn: a run that destroyed every kind of enemy makes
// sixteen lines of statistics, more than fit above the restart prompt at 32 px
// in a 1280 x 720 or 1280 x 800 window. Every line must still lie inside the
// window and clear of the prompt (the panel no longer shrinks below its text,
// and the text gets smaller when it must); a short list keeps its 32 px.
TEST(EndScreenRender, EveryLineLiesInsideTheWindowAndClearOfTheRestartPrompt) {
  struct Row {
    AppStates state;
    int width, height;
    std::size_t kinds;
  };
  const std::size_t every = zephyrion_interface::spawnable::enemy_mob_type_names.size();
  // Pins the number the expectations rest on: 4 fixed lines and 12 kinds make the sixteen lines. A
  // new kind stops the test here, before the layout is judged.
  ASSERT_EQ(every, 12u);
  // The first row is short enough to keep its size, while the others are long enough to force a
  // smaller one.
  const Row rows[] = {
      {AppStates::GameOver, 1280, 720, 4},
      {AppStates::GameOver, 1280, 720, every},
      {AppStates::Victory, 1280, 720, every},
      {AppStates::Victory, 1280, 800, every},
  };
  // The renderer and the test share this font, so the lines measured below have the same metrics
  // as the lines drawn.
  const auto font = std::make_shared<engine::render::Font>(engine::render::Font::from_file(end_screen_font()));
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(to_string(r.state)) + " at " + std::to_string(r.width) + " x " +
                 std::to_string(r.height) + ", " + std::to_string(r.kinds) + " kinds");
    // The window must have its size before the app is built and draws into it. An empty string
    // means success.
    const std::string size_error = testing::ensure_gl_window_size(r.width, r.height);
    ASSERT_TRUE(size_error.empty()) << size_error;
    const bool victory = r.state == AppStates::Victory;
    const char* background_path = victory ? kVictoryBackground : kGameOverBackground;
    EndScreenApp screen_app(false, shots(0, 120, 77), first_kinds(r.kinds), [&](engine::app::App& app) {
      engine::ecs::World& world = app.world();
      // The render plugin comes first because the next line already needs its RenderContext.
      app.add_plugins(engine::render::RenderPlugin{});
      // The same size is held by the window, the render context and the UI viewport. If they
      // disagreed, the layout's rects would not match the pixels read back.
      world.resource_mut<engine::render::RenderContext>().size = {r.width, r.height};
      app.add_plugins(engine::ui::UiRenderPlugin{});
      world.insert_resource(engine::ui::UiViewport{{static_cast<float>(r.width), static_cast<float>(r.height)}});
      // Removes the main menu's entities on the way to the end screen, so they cannot add pixels
      // to the frame that is examined.
      app.add_systems(engine::ecs::OnExit(AppStates::MainMenu),
                      engine::ecs::clear_state_system<zephyrion_interface::states::MainMenuCleanup>);
      // The handle must be replaced before the screen is entered, because the screen's text node
      // takes its font from this resource.
      world.resource_mut<assets::UiAssets>().font_lunchds =
          world.resource_mut<engine::assets::Assets<engine::render::FontAsset>>().add(engine::render::FontAsset{font});
      // The two pictures as the game's pack has them (the prompt 400 x 100), ready at once.
      auto& server = world.resource_mut<engine::assets::AssetServer>();
      auto& images = world.init_resource<engine::assets::Assets<engine::render::Image>>();
      // The image is stored under the id that loading this path gives, so the screen's own handle
      // for the same path finds it without waiting for a file.
      images.insert(server.load<engine::render::Image>(background_path).id(),
                    engine::render::Image{end_screen_picture(background_path, 64, 36, {60, 0, 0, 255}), std::nullopt});
      images.insert(server.load<engine::render::Image>(kRestartPromptKeyboard).id(),
                    engine::render::Image{end_screen_picture(kRestartPromptKeyboard, 400, 100, {255, 210, 60, 255}),
                                          std::nullopt});
    });
    testing::HeadlessApp& h = screen_app.h;
    h.go_to(r.state);
    h.frames(2);  // the pictures' and the text's sizes reach the layout
    // The frame is read before the viewport is enlarged further down, so it shows the size named
    // in the row.
    const engine::render::ImageData shot = engine::render::read_framebuffer_rgba8({r.width, r.height});
    // To look at a screen: ZEPHYRION_END_SCREEN_PNG=<dir> in the environment writes each frame there.
    if (const char* out = std::getenv("ZEPHYRION_END_SCREEN_PNG")) {
      testing::write_png(std::filesystem::path(out) / (std::string(victory ? "victory" : "game_over") + "_" +
                                                      std::to_string(r.width) + "x" + std::to_string(r.height) +
                                                      "_" + std::to_string(r.kinds) + "_kinds.png"),
                         shot);
    }

    const auto screen = victory ? screen_app.roots<zephyrion_interface::states::VictoryCleanup>()
                                : screen_app.roots<zephyrion_interface::states::GameOverCleanup>();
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
    // The prompt's lower edge lies 128 px over the bottom for both heights, at 592 of 720 and at
    // 672 of 800. With its 100 px it starts at 492 or 572, and the list has to end above that.
    EXPECT_NEAR(prompt_rect.y + prompt_rect.height, static_cast<float>(r.height) - 0.1f * static_cast<float>(r.width),
                0.5f)
        << "and its place, a tenth of the width over the bottom";

    const auto& node = h.world().get<engine::ui::TextNode>(text);
    // Gives 8 lines for four kinds and 16 for all twelve.
    const std::size_t line_count = 4 + r.kinds;
    if (r.kinds <= 4) {
      EXPECT_EQ(node.size, 32.0f) << "a short list keeps its size";
    } else {
      EXPECT_LT(node.size, 32.0f);
      EXPECT_GE(node.size, 20.0f) << "smaller, but still easy to read";
    }
    // Each line's rect as the renderer places it: centred in the text's rect, one line height apart.
    const engine::render::TextLayout block = font->layout(node.value, node.size, text_rect.width * 1.0001f + 0.01f,
                                                          engine::render::TextJustify::Center);
    // A wrapped line would add an entry here, and the index would no longer name the right row.
    // The width passed to the layout has a little slack, so that rounding cannot wrap a line which
    // exactly fills the rect.
    ASSERT_EQ(block.line_widths.size(), line_count) << "shots, accuracy, a blank, the heading and a line a kind";
    const float line_height = font->metrics(node.size).line_height;
    EXPECT_NEAR(text_rect.height, line_height * static_cast<float>(line_count), 0.5f)
        << "the text's rect holds all its lines";
    EXPECT_GE(panel_rect.height, text_rect.height + 20.0f) << "and the panel holds the text and its padding";
    EXPECT_GE(panel_rect.y, 0.0f) << "the panel starts inside the window";
    for (std::size_t i = 0; i < block.line_widths.size(); ++i) {
      const float w = block.line_widths[i];
      // The blank line between the accuracy and the heading has no width and nothing to collide
      // with.
      if (w <= 0.0f) continue;
      const engine::ui::Rect line{text_rect.x + (text_rect.width - w) * 0.5f,
                                  text_rect.y + line_height * static_cast<float>(i), w, line_height};
      SCOPED_TRACE("line " + std::to_string(i));
      EXPECT_TRUE(line.x >= 0.0f && line.y >= 0.0f && line.x + line.width <= static_cast<float>(r.width) &&
                  line.y + line.height <= static_cast<float>(r.height))
          << "line at " << line.x << ", " << line.y << " (" << line.width << " x " << line.height
          << ") leaves the window";
      // Two rects overlap only if they do so on both axes. The comparisons are strict, so a line
      // that ends exactly where the prompt begins passes.
      const bool overlaps = line.x < prompt_rect.x + prompt_rect.width && prompt_rect.x < line.x + line.width &&
                            line.y < prompt_rect.y + prompt_rect.height && prompt_rect.y < line.y + line.height;
      EXPECT_FALSE(overlaps) << "line at y " << line.y << ".." << line.y + line.height << ", prompt from "
                             << prompt_rect.y;
    }
    // The top line is really drawn: some white text pixels in its rows, none above the window to lose.
    if (r.kinds == every && r.width == 1280 && r.height == 720) {
      int white = 0;
      const int top = static_cast<int>(text_rect.y);
      // The bounds are clamped to the window because the checks above do not stop the test, and a
      // rect reaching outside must not lead to an index outside the pixels.
      for (int y = std::max(top, 0); y < std::min(top + static_cast<int>(line_height), r.height); ++y) {
        for (int x = std::max(static_cast<int>(text_rect.x), 0);
             x < std::min(static_cast<int>(text_rect.x + text_rect.width), r.width); ++x) {
          // Pixels lie row by row with four bytes each: in a window 1280 wide, x 5 in row 10
          // starts at (12800 + 5) * 4 = 51220.
          const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(shot.width) +
                                  static_cast<std::size_t>(x)) * 4;
          // All three channels must be bright, which the dark red substitute background is not.
          // Half-blended glyph edges may miss the limit, so the count below asks for just 50
          // pixels.
          if (shot.pixels[at] > 200 && shot.pixels[at + 1] > 200 && shot.pixels[at + 2] > 200) ++white;
        }
      }
      EXPECT_GT(white, 50) << "\"Projectiles fired\" is drawn in the top line";
    }

    // A larger window gives the list its full size back.
    h.world().resource_mut<engine::ui::UiViewport>().size = {1920.0f, 1080.0f};
    // Only the layout's viewport has changed. The window keeps its size, so from here on node
    // sizes are checked and not pixels.
    h.frames(1);
    // The size must be worked out anew from 32 px on a resize; if it only ever shrank, the long
    // lists would stay small here.
    EXPECT_EQ(h.world().get<engine::ui::TextNode>(text).size, 32.0f) << "at 1920 x 1080";
    h.world().remove_resource<engine::render::RenderContext>();  // GPU objects go while the context is current
  }
}

}  // namespace
}  // namespace zephyrion::ui
