#pragma once
// A joined player's slot: carousel, name, description, arrows, Ready button.
//
// update_ui_system, for each PlayerJoinEvent (slot p, device d), in order:
//   - the Join button (when there is one) leaves slot p's centre and moves to
//     slot p + 1's, or is despawned when there is no slot p + 1;
//   - slot p's centre gets the carousel (75 % x 20 %, CharacterCarousel with
//     every character, Captain in front) and the description column (94 % x
//     80 %, CharacterDescription p): the gold name text (CharacterName, empty
//     for now) over the info row (CharacterInfo) with the ability column
//     (CharacterAbilityDescriptions, 75 %) and the stats column
//     (CharacterStatsDescriptions, 25 %);
//   - the right arrow, the left arrow and the Ready button (with d's prompt)
//     go into slot p's right column, left column and ready node;
//   - the player's own menu-input entity: a copy of the menu bindings (bound
//     to d's pad when d is a gamepad), MenuExplorer p, CharacterSelectionCleanup.
// The slot is built even when the Join button is gone, so that every joined
// player has a Ready button and the run can start.
//
// init_carousel_ui_system fills a carousel that has no pictures yet: left =
// back of the ring, centre = front, right = second (tints 0.6 grey at alpha
// 0.6, white, 0.6 grey; heights 80 %, 100 %, 80 %), shows the centre
// character's name, abilities and stats, and records it as the player's
// character.
//
// carousel_ui_system turns a filled carousel of a player who is not ready on
// CharacterSelectLeft (front to back) and CharacterSelectRight (back to
// front) for its slot, once per event; each turn swaps the pictures, rebuilds
// the name, ability rows and stat bars, and records the new centre character.
//
// player_ready_system marks a slot's PlayerReadyNode ready on
// CharacterSelectReady and tints the Ready button's image green; nothing
// makes a slot unready again on this screen.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>

#include "engine/assets/asset_server.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/ui/visuals.hpp"
#include "src/assets/player.hpp"
#include "src/assets/ui.hpp"
#include "src/ui/character_selection/character_selection.hpp"
#include "zephyrion_interface/src/abilities.hpp"
#include "zephyrion_interface/src/character.hpp"
#include "zephyrion_interface/src/character_selection.hpp"
#include "zephyrion_interface/src/input.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "zephyrion_interface/src/ui.hpp"

namespace zephyrion::ui {

using zephyrion_interface::character::CharacterType;

struct CharacterCarousel {
  std::deque<CharacterType> characters;  // front: centre; back: left; second: right
  std::uint8_t player_idx = 0;

  // Every character, Captain in front.
  static CharacterCarousel all(std::uint8_t player_idx);
  // The pictures' characters, left, centre, right; empty with fewer than two.
  std::optional<std::array<CharacterType, 3>> shown() const;
  // Front to back (the right neighbour comes to the centre).
  void turn_left();
  // Back to front (the left neighbour comes to the centre).
  void turn_right();
};

// Position of a picture in its carousel: 0 left, 1 centre, 2 right.
struct CharacterCarouselSlot {
  std::uint8_t position = 0;
};
struct CharacterDescription {
  std::uint8_t player_idx = 0;
};
struct CharacterName {};
struct CharacterInfo {};
struct CharacterAbilityDescriptions {};
struct CharacterStatsDescriptions {};

// Where a description refresh looks; shared by the two carousel systems.
using DescriptionQuery = engine::ecs::Query<const CharacterDescription&, const engine::ecs::Children&>;
using NameQuery = engine::ecs::Query<engine::ecs::Mut<engine::ui::TextNode>, engine::ecs::With<CharacterName>>;
using InfoQuery = engine::ecs::Query<const engine::ecs::Children&, engine::ecs::With<CharacterInfo>>;
using AbilityColumnQuery = engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<CharacterAbilityDescriptions>>;
using StatsColumnQuery = engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<CharacterStatsDescriptions>>;
using ReadyNodeQuery = engine::ecs::Query<const PlayerReadyNode&>;

void update_ui_system(
    engine::ecs::Commands commands,
    engine::ecs::EventReader<zephyrion_interface::character_selection::PlayerJoinEvent> joins,
    engine::ecs::Query<engine::ecs::Entity, const CharacterSelectionCenter&> centres,
    engine::ecs::Query<engine::ecs::Entity, const CharacterSelectionRight&> rights,
    engine::ecs::Query<engine::ecs::Entity, const CharacterSelectionLeft&> lefts,
    engine::ecs::Query<engine::ecs::Entity, const PlayerReadyNode&> ready_nodes,
    engine::ecs::Query<engine::ecs::Entity, const zephyrion_interface::ui::ButtonActionComponent&> buttons,
    engine::ecs::Res<assets::UiAssets> ui_assets, engine::ecs::Res<zephyrion_interface::input::InputsResource> inputs,
    engine::ecs::ResMut<engine::assets::AssetServer> asset_server);

void init_carousel_ui_system(
    engine::ecs::Commands commands,
    engine::ecs::Query<engine::ecs::Entity, const CharacterCarousel&, engine::ecs::Opt<engine::ecs::Children>> carousels,
    DescriptionQuery descriptions, NameQuery names, InfoQuery infos, AbilityColumnQuery ability_columns,
    StatsColumnQuery stats_columns, engine::ecs::Res<assets::PlayerAssets> player_assets,
    engine::ecs::Res<zephyrion_interface::character::CharactersResource> characters,
    engine::ecs::Res<assets::UiAssets> ui_assets,
    engine::ecs::Res<zephyrion_interface::abilities::AbilityDescriptionsResource> ability_descriptions,
    engine::ecs::ResMut<engine::assets::AssetServer> asset_server,
    engine::ecs::ResMut<zephyrion_interface::player::PlayersResource> players);

void carousel_ui_system(
    engine::ecs::Commands commands,
    engine::ecs::EventReader<zephyrion_interface::ui::ButtonActionComponent> events,
    engine::ecs::Query<engine::ecs::Mut<CharacterCarousel>, const engine::ecs::Children&> carousels,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::ImageNode>, const CharacterCarouselSlot&> pictures,
    DescriptionQuery descriptions, NameQuery names, InfoQuery infos, AbilityColumnQuery ability_columns,
    StatsColumnQuery stats_columns, ReadyNodeQuery ready_nodes, engine::ecs::Res<assets::PlayerAssets> player_assets,
    engine::ecs::Res<zephyrion_interface::character::CharactersResource> characters,
    engine::ecs::Res<zephyrion_interface::abilities::AbilityDescriptionsResource> ability_descriptions,
    engine::ecs::Res<assets::UiAssets> ui_assets, engine::ecs::ResMut<engine::assets::AssetServer> asset_server,
    engine::ecs::ResMut<zephyrion_interface::player::PlayersResource> players);

void player_ready_system(engine::ecs::EventReader<zephyrion_interface::ui::ButtonActionComponent> events,
                         engine::ecs::Query<engine::ecs::Mut<PlayerReadyNode>, engine::ecs::Opt<engine::ecs::Children>>
                             ready_nodes,
                         engine::ecs::Query<const engine::ecs::Children&> children,
                         engine::ecs::Query<engine::ecs::Mut<engine::ui::ImageNode>> images);

}  // namespace zephyrion::ui
