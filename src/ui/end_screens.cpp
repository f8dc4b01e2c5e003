#include "src/ui/end_screens.hpp"

#include <chrono>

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

std::string pprint_mob_kills_from_data(const MobKillsByPlayerForCurrentGame& kills) {
  const auto user = kills.find(kLocalUserId);
  if (user == kills.end()) return {};
  std::string out;
  for (const auto& [kind, count] : user->second) {
    if (!out.empty()) out += '\n';
    out += fmt::format("{}: {}", zephyrion_interface::spawnable::enemy_mob_type_text(kind), count);
  }
  return out;
}

std::string end_screen_statistics_text(const UserStatsByPlayerForCurrentGameCache& stats,
                                       const MobKillsByPlayerForCurrentGame& kills) {
  std::uint64_t shots = 0;
  float accuracy = 100.0f;
  if (const auto user = stats.find(kLocalUserId); user != stats.end()) {
    shots = user->second.total_shots_fired;
    // The counters create the entry with at least one shot; an entry that
    // somehow holds none reads as a perfect run rather than a division by 0.
    if (shots > 0) {
      accuracy = static_cast<float>(user->second.total_shots_hit) / static_cast<float>(shots) * 100.0f;
    }
  }
  return fmt::format("Projectiles fired: {}\nAccuracy: {:.2f}%\n\nEnemies destroyed:\n{}", shots,
                     static_cast<double>(accuracy), pprint_mob_kills_from_data(kills));
}

namespace {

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
  Style background = root;
  background.flex_direction = engine::ui::FlexDirection::Column;
  background.justify_content = engine::ui::JustifyContent::End;
  Style panel;
  panel.margin = {Auto, Auto, Percent(25), Auto};
  panel.padding = engine::ui::Edges::all(Px(10));
  panel.justify_content = engine::ui::JustifyContent::Center;
  Style text;
  text.margin = engine::ui::Edges::all(Auto);
  Style prompt;
  prompt.width = Px(400);
  prompt.height = Px(100);
  prompt.margin = {Auto, Auto, Auto, Percent(10)};
  prompt.justify_content = engine::ui::JustifyContent::Center;

  const auto background_image = asset_server.load<engine::render::Image>(background_path);
  commands.spawn(root, markers...).with_children([&](engine::ecs::ChildBuilder& r) {
    r.spawn(background, engine::ui::ImageNode{background_image, engine::render::kWhite})
        .with_children([&](engine::ecs::ChildBuilder& b) {
          b.spawn(panel, engine::ui::BackgroundColor{engine::render::Color::srgb(0.0f, 0.0f, 0.0f, 0.9f)})
              .with_children([&](engine::ecs::ChildBuilder& p) {
                p.spawn(text, engine::ui::TextNode{statistics, ui_assets.font_lunchds, 32.0f, engine::render::kWhite,
                                                   engine::ui::TextJustify::Centre});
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
  spawn_end_screen(commands, *asset_server, *ui_assets, kVictoryBackground, end_screen_statistics_text(*stats, *kills),
                   arcade->value, music, zephyrion_interface::states::VictoryCleanup{}, VictoryUI{});
}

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
