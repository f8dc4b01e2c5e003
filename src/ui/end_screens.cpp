/*
 * Builds the screen shown after a run and keeps its statistics readable in low windows. Each setup
 * system formats the two current-game caches into one string and hands it, with its own background
 * path and root markers, to a shared template that spawns the node tree. The text goes in at full
 * size, because setup has neither the window's size nor the loaded font at hand. The fitting
 * system corrects the size later and notes in EndScreenStatistics which window size it has served,
 * so that component is the only state that links setup and fitting.
 */
#include "src/ui/end_screens.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <spdlog/fmt/fmt.h>

#include "engine/render/color.hpp"
#include "engine/ui/components.hpp"
#include "engine/ui/style.hpp"
#include "engine/ui/visuals.hpp"
#include "src/ui/button.hpp"
#include "src/ui/pause_menu.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::ui {

using engine::ui::Auto;
using engine::ui::Percent;
using engine::ui::Px;
using engine::ui::Style;
using zephyrion_interface::game::kLocalUserId;
using zephyrion_interface::game::MobKillsByPlayerForCurrentGame;
using zephyrion_interface::game::UserStatsByPlayerForCurrentGameCache;

// The map is searched with find, so a player without an entry gives an empty string and the map
// stays untouched. Two kinds with counts 3 and 1 give two lines with one break between them.
std::string pprint_mob_kills_from_data(const MobKillsByPlayerForCurrentGame& kills) {
  const auto user = kills.find(kLocalUserId);
  if (user == kills.end()) return {};
  std::string out;
  for (const auto& [kind, count] : user->second) {
    // The break goes in front of each line but the first, so the result has no trailing break that
    // could add an empty line to the measured text. Testing out is enough, since each pass appends
    // at least the colon and the count.
    if (!out.empty()) out += '\n';
    out += fmt::format("{}: {}", zephyrion_interface::spawnable::enemy_mob_type_text(kind), count);
  }
  return out;
}

// Without kills the text simply ends after the "Enemies destroyed:" line; the heading is not
// dropped.
std::string end_screen_statistics_text(const UserStatsByPlayerForCurrentGameCache& stats,
                                       const MobKillsByPlayerForCurrentGame& kills) {
  std::uint64_t shots = 0;
  float accuracy = 100.0f;
  if (const auto user = stats.find(kLocalUserId); user != stats.end()) {
    shots = user->second.total_shots_fired;
    // The counters create the entry with at least one shot; an entry that
    // somehow holds none reads as a perfect run rather than a division by 0.
    if (shots > 0) {
      // Both counts become floats before the division, as whole-number division would lose the
      // fraction: 7 hits from 8 shots give 0.875 and so 87.50, not 0.
      accuracy = static_cast<float>(user->second.total_shots_hit) / static_cast<float>(shots) * 100.0f;
    }
  }
  return fmt::format("Projectiles fired: {}\nAccuracy: {:.2f}%\n\nEnemies destroyed:\n{}", shots,
                     static_cast<double>(accuracy), pprint_mob_kills_from_data(kills));
}

namespace {

// The screen's measures, shared by the tree and the statistics' fit.
constexpr float kPanelPadding = 10.0f;
// The prompt's width does not enter the fit; its height and bottom margin do, so a change to
// either moves the tree and the fit together.
constexpr float kPromptWidth = 400.0f;
constexpr float kPromptHeight = 100.0f;
// Percent margins are taken from the width even for the vertical sides, which is why the fit
// multiplies this by window.width: 128 px in a window 1280 px wide.
constexpr float kPromptBottomMargin = 10.0f;  // percent of the window's width
// The least room left between a shrunk panel and the window's top edge.
constexpr float kPanelTopGap = 10.0f;
// The floor of the fit. At this size the text is accepted even when the panel is still too tall.
constexpr float kSmallestStatisticsSize = 8.0f;

}  // namespace

// Works out the height left for the text, measures the text at 32 and, if that is too tall, scales
// the size down by the ratio and checks it by measuring again. At 1280 x 720 the room is 720 - 100
// - 128 - 20 - 10 = 462 px; a text 590 px high at 32 starts at floor(32 * 462 / 590) = 25.
float end_screen_statistics_size(const engine::render::Font& font, const std::string& text,
                                 engine::ui::Size window) {
  const float room = window.height - kPromptHeight - window.width * kPromptBottomMargin / 100.0f -
                     2.0f * kPanelPadding - kPanelTopGap;
  // Each call lays out the whole text, so the proportional first guess below also saves many
  // layouts compared with stepping down from 32.
  const auto height_at = [&](float size) { return font.layout(text, size).size.y; };
  const float full = height_at(kStatisticsSize);
  if (full <= room) return kStatisticsSize;
  // Heights grow about in proportion to the size; start there, in whole pixels, and step down until it fits.
  float size = std::clamp(std::floor(kStatisticsSize * std::max(room, 0.0f) / full), kSmallestStatisticsSize,
                          kStatisticsSize - 1.0f);
  while (size > kSmallestStatisticsSize && height_at(size) > room) size -= 1.0f;
  // The size is whole here, since it starts whole and falls by 1. Either the text fits or the loop
  // has stopped at the lower bound.
  return size;
}

// Fits each statistics text once per window size. Only the window's size is compared, so changing
// the text's value or font later does not by itself bring a new fit.
void fit_end_screen_statistics_system(
    engine::ecs::OptRes<engine::ui::UiViewport> viewport,
    engine::ecs::OptRes<engine::assets::Assets<engine::render::FontAsset>> fonts,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::TextNode>, engine::ecs::Mut<EndScreenStatistics>> texts) {
  // Leaving here marks nothing as fitted, so the work is tried again on a later run once both
  // resources exist and the window has an area.
  if (!viewport || !fonts || viewport->size.width <= 0.0f || viewport->size.height <= 0.0f) return;
  for (auto [text, fit] : texts) {
    // The whole size is compared, not just the height, because the prompt's margin depends on the
    // width.
    if (fit.read().fitted_for == viewport->size) continue;
    const engine::render::FontAsset* font = fonts->get(text.read().font);
    // A font that is not available yet skips this text alone. fitted_for keeps its old value, so
    // the next run tries again.
    if (font == nullptr || !font->font) continue;
    const float size = end_screen_statistics_size(*font->font, text.read().value, viewport->size);
    if (text.read().size != size) text.get().size = size;
    // Recorded only after a completed fit; setting it earlier would leave the text at 32 if the
    // font arrived late.
    fit.get().fitted_for = viewport->size;
  }
}

namespace {

// The markers are a parameter pack because the two screens tag their roots with different numbers
// of components; the rest of the tree is common to both.
template <typename... RootMarkers>
void spawn_end_screen(engine::ecs::Commands& commands, engine::assets::AssetServer& asset_server,
                      const assets::UiAssets& ui_assets, const std::string& background_path,
                      const std::string& statistics, bool arcade, EndScreenMusic& music, RootMarkers... markers) {
  music.send(zephyrion_interface::audio::ChangeBackgroundMusicEvent{
      .loop_from = std::nullopt,
      .bg_music_type = std::nullopt,
      .fade_in = std::nullopt,
      .fade_out = std::chrono::nanoseconds(std::chrono::seconds(5)),
  });

  Style root;
  root.width = Percent(100);
  root.height = Percent(100);
  // Copies root's full size, so root must have its width and height before this line.
  Style background = root;
  background.flex_direction = engine::ui::FlexDirection::Column;
  background.justify_content = engine::ui::JustifyContent::End;
  Style panel;
  // The edges run left, right, top, bottom. The fit does not count this 25 % margin in its sum; it
  // reserves kPanelTopGap instead.
  panel.margin = {Auto, Auto, Percent(25), Auto};
  panel.padding = engine::ui::Edges::all(Px(kPanelPadding));
  panel.justify_content = engine::ui::JustifyContent::Center;
  Style text;
  text.margin = engine::ui::Edges::all(Auto);
  Style prompt;
  prompt.width = Px(kPromptWidth);
  prompt.height = Px(kPromptHeight);
  prompt.margin = {Auto, Auto, Auto, Percent(kPromptBottomMargin)};
  prompt.justify_content = engine::ui::JustifyContent::Center;

  const auto background_image = asset_server.load<engine::render::Image>(background_path);
  // The nested lambdas capture locals and parameters by reference, so they must run before this
  // function returns.
  commands.spawn(root, markers...).with_children([&](engine::ecs::ChildBuilder& r) {
    r.spawn(background, engine::ui::ImageNode{background_image, engine::render::kWhite})
        .with_children([&](engine::ecs::ChildBuilder& b) {
          b.spawn(panel, engine::ui::BackgroundColor{engine::render::Color::srgb(0.0f, 0.0f, 0.0f, 0.9f)})
              .with_children([&](engine::ecs::ChildBuilder& p) {
                // EndScreenStatistics has to sit on the same node as the TextNode, since the
                // fitting query asks for both.
                p.spawn(text,
                        engine::ui::TextNode{statistics, ui_assets.font_lunchds, kStatisticsSize,
                                             engine::render::kWhite, engine::ui::TextJustify::Centre},
                        EndScreenStatistics{});
              });
          const auto prompt_image =
              asset_server.load<engine::render::Image>(arcade ? kRestartPromptArcade : kRestartPromptKeyboard);
          b.spawn(prompt, engine::ui::ImageNode{prompt_image, engine::render::kWhite}, engine::ui::UiRenderScale{},
                  BouncingPromptComponent{
                      engine::time::Timer::from_seconds(2.0, engine::time::TimerMode::Repeating), true});
        });
  });
}

}  // namespace

void setup_victory_system(engine::ecs::Commands commands, engine::ecs::ResMut<engine::assets::AssetServer> asset_server,
                          engine::ecs::Res<assets::UiAssets> ui_assets,
                          engine::ecs::Res<UserStatsByPlayerForCurrentGameCache> stats,
                          engine::ecs::Res<MobKillsByPlayerForCurrentGame> kills,
                          engine::ecs::Res<zephyrion_interface::game::PlayingOnArcadeResource> arcade,
                          EndScreenMusic music) {
  // The statistics are formatted once, at this moment; later changes to the caches do not reach
  // the screen.
  spawn_end_screen(commands, *asset_server, *ui_assets, kVictoryBackground, end_screen_statistics_text(*stats, *kills),
                   arcade->value, music, zephyrion_interface::states::VictoryCleanup{}, VictoryUI{});
}

// Differs from the victory setup in its picture and markers only. The root gets no VictoryUI, so a
// query for that marker does not find this screen.
void setup_game_over_system(engine::ecs::Commands commands,
                            engine::ecs::ResMut<engine::assets::AssetServer> asset_server,
                            engine::ecs::Res<assets::UiAssets> ui_assets,
                            engine::ecs::Res<UserStatsByPlayerForCurrentGameCache> stats,
                            engine::ecs::Res<MobKillsByPlayerForCurrentGame> kills,
                            engine::ecs::Res<zephyrion_interface::game::PlayingOnArcadeResource> arcade,
                            EndScreenMusic music) {
  spawn_end_screen(commands, *asset_server, *ui_assets, kGameOverBackground,
                   end_screen_statistics_text(*stats, *kills), arcade->value, music,
                   zephyrion_interface::states::GameOverCleanup{});
}

}  // namespace zephyrion::ui
