#pragma once
// Character selection: the screen between the main menu and a run, where up
// to `max_players` players join with their own device, pick a character on a
// carousel and declare themselves ready.
//
// CharacterSelectionPlugin registers PlayerJoinEvent and the gamepad
// button-change notifications, builds the screen on entering
// CharacterSelection (setup_character_selection_system) and runs, every frame
// in CharacterSelection and unordered, the input systems (input.hpp:
// player_join_system, mouse_click_input_system,
// keyboard_and_gamepad_input_system, check_players_ready_system) and the slot
// systems (carousel.hpp: update_ui_system, carousel_ui_system,
// init_carousel_ui_system, player_ready_system).
//
// The screen (all under a root carrying CharacterSelectionCleanup, 100 % x
// 100 %, padding 0.5 vw / 0.5 vh, a centred column): slots 0 and 1 in a first
// row, slots 2 and up in a second; no row at all for max_players 0.
// spawn_player_join_row builds one row (100 % wide, 50 % high, centred) with a
// dark panel per slot p (49 % wide, black at alpha 0.6):
//   left column (18 %)           CharacterSelectionLeft(p)
//   centre column (64 %, column)
//     upper centre (80 % high)   CharacterSelectionCenter(p); the Join button
//                                 sits here in slot 0 when the screen is built
//     lower centre (20 % high)   PlayerReadyNode{p, not ready}
//   right column (18 %)          CharacterSelectionRight(p)
// The screen's texts use "fonts/Lunchds.ttf", loaded by path.

#include <cstdint>
#include <vector>

#include "engine/app/app.hpp"
#include "engine/assets/asset_server.hpp"
#include "engine/assets/handle.hpp"
#include "engine/ecs/ecs.hpp"
#include "src/assets/ui.hpp"
#include "zephyrion_interface/src/game_parameters.hpp"

namespace zephyrion::ui {

inline constexpr const char* kCharacterSelectionFont = "fonts/Lunchds.ttf";

// The parts of a player slot, found again through these markers.
struct CharacterSelectionLeft {
  std::uint8_t player_idx = 0;
};
struct CharacterSelectionCenter {
  std::uint8_t player_idx = 0;
};
struct CharacterSelectionRight {
  std::uint8_t player_idx = 0;
};
struct PlayerReadyNode {
  std::uint8_t player_idx = 0;
  bool is_ready = false;
};

// Slot indices 0 .. max_players - 1 split into the two rows: the first two,
// then the rest.
std::vector<std::vector<std::uint8_t>> join_rows(std::uint8_t max_players);

void spawn_player_join_row(engine::ecs::ChildBuilder& parent, const assets::UiAssets& ui_assets,
                           engine::assets::Handle<engine::render::FontAsset> font, std::vector<std::uint8_t> slots);

void setup_character_selection_system(engine::ecs::Commands commands,
                                      engine::ecs::ResMut<engine::assets::AssetServer> asset_server,
                                      engine::ecs::Res<zephyrion_interface::game::GameParametersResource> parameters,
                                      engine::ecs::Res<assets::UiAssets> ui_assets);

struct CharacterSelectionPlugin {
  void build(engine::app::App& app) const;
};

}  // namespace zephyrion::ui
