// Builders of one player's HUD panel, each spawning its nodes (as deferred
// commands) as the next children of `parent`. Implemented in player.cpp.
//
// spawn_player_ui: the panel of player slot `slot` inside a HUD column;
//   nothing when the slot is beyond `player_data` or free. Player One (slot 0)
//   gets the ability column first and the bars second, player Two the bars
//   first, so the abilities sit at the screen's outer edge. A character with
//   no definition is an internal error (std::logic_error).
// spawn_inner_player_ui: the bar column (health, shields, armor area).
// spawn_outer_player_ui: the ability column with slot One's frame at the
//   bottom and slot Two's above it.
// spawn_player_ability_slot_ui: one slot frame ("ability_slot.left" for player
//   One, "ability_slot.right" for Two) and, when the character has an ability
//   in that slot, its icon.
// spawn_player_ability_icon_ui: the icon and its cooldown shade.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "src/assets/ui.hpp"
#include "zephyrion_interface/src/abilities.hpp"
#include "zephyrion_interface/src/character.hpp"
#include "zephyrion_interface/src/player.hpp"

namespace zephyrion::ui::game {

using zephyrion_interface::abilities::AbilitySlotIDComponent;
using zephyrion_interface::player::PlayerIDComponent;

void spawn_player_ui(engine::ecs::ChildBuilder& parent,
                     const zephyrion_interface::character::CharactersResource& characters, std::uint8_t slot,
                     const std::vector<std::optional<zephyrion_interface::player::PlayerData>>& player_data,
                     const assets::UiAssets& ui_assets);

void spawn_inner_player_ui(engine::ecs::ChildBuilder& parent, PlayerIDComponent player_id);

void spawn_outer_player_ui(engine::ecs::ChildBuilder& parent, const zephyrion_interface::character::Character& character,
                           PlayerIDComponent player_id, const assets::UiAssets& ui_assets);

void spawn_player_ability_slot_ui(engine::ecs::ChildBuilder& parent,
                                  const zephyrion_interface::character::Character& character,
                                  PlayerIDComponent player_id, AbilitySlotIDComponent slot_id,
                                  const assets::UiAssets& ui_assets);

void spawn_player_ability_icon_ui(engine::ecs::ChildBuilder& parent, PlayerIDComponent player_id,
                                  AbilitySlotIDComponent slot_id,
                                  const engine::assets::Handle<engine::render::Image>& icon);

}  // namespace zephyrion::ui::game
