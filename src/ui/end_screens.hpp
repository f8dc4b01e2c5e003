#pragma once
// The victory and game-over screens.
//
// setup_victory_system (on entering Victory) and setup_game_over_system (on
// entering GameOver), wired by UiPlugin, are twins: each asks for the
// background music to fade out over 5 s with no new track, then spawns a
// full-window tree:
//   root (100 % x 100 %; VictoryCleanup + VictoryUI, or GameOverCleanup)
//   └ background picture ("texture/victory_background.png" or
//     "texture/game_over_background.png"), 100 % x 100 %, a column whose
//     children are packed at the bottom
//     ├ statistics panel: black at alpha 0.9, padding 10 px, margins auto
//     │ except 25 % at the top
//     │ └ statistics text (UiAssets font, size 32, white, centred lines;
//     │   EndScreenStatistics)
//     └ restart prompt, 400 x 100 px, margin auto but 10 % at the bottom,
//       pulsing (BouncingPromptComponent, 2 s repeating): the arcade or the
//       keyboard picture as on the pause overlay.
//
// The statistics come from the current-game caches, which still hold the run
// that just ended; only user 0 (player one) is shown:
//   Projectiles fired: <shots>
//   Accuracy: <hits / shots x 100, two decimals>%
//   <empty line>
//   Enemies destroyed:
//   <Kind>: <count>      one line per enemy kind, in the map's order
// With no entry for user 0 the shots read 0 and the accuracy 100.00. One shot
// event can fire several projectiles that each hit, so the accuracy can pass
// 100 %.
//
// A long kill list in a low window: the column is packed at the bottom, so a
// panel taller than the room above the prompt would run off the window's top
// (twelve kinds make sixteen lines, over 590 px at size 32; 1280 x 720 leaves
// 492 px above the prompt and its margin). fit_end_screen_statistics_system
// (Update, every state) then sets the text's size to the largest whole size
// at which the panel fits between the prompt and a 10 px gap under the
// window's top; whenever the list fits at 32 it stays 32. The tree, the text
// and the prompt are otherwise unchanged, and the size is worked out again
// when the window's size changes.

#include <string>

#include "engine/assets/asset_server.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/assets.hpp"
#include "engine/render/font.hpp"
#include "engine/ui/components.hpp"
#include "engine/ui/visuals.hpp"
#include "src/assets/ui.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/game/historical_metrics.hpp"

namespace zephyrion::ui {

// Names the victory screen's root node.
struct VictoryUI {};

// On the statistics text node: the window size its text size was fitted to.
struct EndScreenStatistics {
  engine::ui::Size fitted_for{};
};

inline constexpr float kStatisticsSize = 32.0f;

inline constexpr const char* kVictoryBackground = "texture/victory_background.png";
inline constexpr const char* kGameOverBackground = "texture/game_over_background.png";

// User 0's kills, one "<Kind>: <count>" line per kind, joined by line breaks;
// empty when user 0 has no entry or no kills.
std::string pprint_mob_kills_from_data(const zephyrion_interface::game::MobKillsByPlayerForCurrentGame& kills);

// The whole statistics text of an end screen.
std::string end_screen_statistics_text(const zephyrion_interface::game::UserStatsByPlayerForCurrentGameCache& stats,
                                       const zephyrion_interface::game::MobKillsByPlayerForCurrentGame& kills);

// The statistics text's size in a window of this size: 32 when the panel fits
// above the prompt at 32, else the largest whole size that fits (8 at least).
float end_screen_statistics_size(const engine::render::Font& font, const std::string& text, engine::ui::Size window);

void fit_end_screen_statistics_system(
    engine::ecs::OptRes<engine::ui::UiViewport> viewport,
    engine::ecs::OptRes<engine::assets::Assets<engine::render::FontAsset>> fonts,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::TextNode>, engine::ecs::Mut<EndScreenStatistics>> texts);

using EndScreenMusic = engine::ecs::EventWriter<zephyrion_interface::audio::ChangeBackgroundMusicEvent>;

void setup_victory_system(engine::ecs::Commands commands, engine::ecs::ResMut<engine::assets::AssetServer> asset_server,
                          engine::ecs::Res<assets::UiAssets> ui_assets,
                          engine::ecs::Res<zephyrion_interface::game::UserStatsByPlayerForCurrentGameCache> stats,
                          engine::ecs::Res<zephyrion_interface::game::MobKillsByPlayerForCurrentGame> kills,
                          engine::ecs::Res<zephyrion_interface::game::PlayingOnArcadeResource> arcade,
                          EndScreenMusic music);

void setup_game_over_system(engine::ecs::Commands commands,
                            engine::ecs::ResMut<engine::assets::AssetServer> asset_server,
                            engine::ecs::Res<assets::UiAssets> ui_assets,
                            engine::ecs::Res<zephyrion_interface::game::UserStatsByPlayerForCurrentGameCache> stats,
                            engine::ecs::Res<zephyrion_interface::game::MobKillsByPlayerForCurrentGame> kills,
                            engine::ecs::Res<zephyrion_interface::game::PlayingOnArcadeResource> arcade,
                            EndScreenMusic music);

}  // namespace zephyrion::ui
