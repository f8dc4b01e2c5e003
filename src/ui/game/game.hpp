// The in-game HUD over the play field.
//
// GameUiPlugin registers BorderGradientType as an event, builds the HUD on
// entering AppStates::Game (setup_game_ui_system, after GameEnterSet::BuildUi)
// and adds the eleven update systems of the panels, centre text and border
// flashes, each running only in Game while Playing (a paused game's HUD keeps
// its last state).
//
// setup_game_ui_system builds, in this order: the Defense and the Warning
// border-flash layers (border_gradient.hpp), then the HUD root, 100 % x 100 %,
// a column carrying GameCleanup, of three bands:
//   top bar     100 % x 13 %: 10 % spacer | phase area 80 % | 10 % spacer;
//               the phase area holds the phase-name box (50 %, centred text
//               of size 48, PhaseNameUi) and the phase-data box (50 %) with
//               the PhaseDataUi container (padding 1 vw / 2 vh, centred)
//   middle row  100 % x 74 %: player-one column 10 % | centre area 80 % with
//               the centre text (size 90, centre-justified, CenterTextUi and
//               a run-out FadeOutUiComponent, so invisible until the first
//               intro text) | player-two column 10 %; each player column is a
//               top-to-bottom column holding that slot's panel (player.hpp)
//               or nothing when the slot is free
//   bottom bar  100 % x 13 %: as the top bar, with LevelNameUi and LevelDataUi
// Every text starts empty, opaque white, in the UI font "font.lunchds".
#pragma once

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "src/assets/ui.hpp"
#include "zephyrion_interface/src/character.hpp"
#include "zephyrion_interface/src/player.hpp"

namespace zephyrion::ui {

struct GameUiPlugin {
  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::ui

namespace zephyrion::ui::game {

// Markers of the HUD nodes the update systems find again.
struct PhaseNameUi {};
struct PhaseDataUi {};
struct CenterTextUi {};
struct LevelNameUi {};
struct LevelDataUi {};

inline constexpr float kNameFontSize = 48.0f;
inline constexpr float kCenterFontSize = 90.0f;

// value / maximum as a percentage of a bar, 0 when the maximum is 0.
float bar_percent(std::uint64_t value, std::uint64_t maximum);
void setup_game_ui_system(engine::ecs::Commands commands, engine::ecs::Res<assets::UiAssets> ui_assets,
                          engine::ecs::Res<zephyrion_interface::player::PlayersResource> players,
                          engine::ecs::Res<zephyrion_interface::character::CharactersResource> characters);

}  // namespace zephyrion::ui::game
