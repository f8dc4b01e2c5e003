// One player's HUD panel: health and shields bars, armor strips and the two
// ability slots with their cooldown shades (builders in parent.hpp).
//
// Panel tree (percentages of the parent):
//   PlayerUi 100 % x 100 %, a row of the two columns below
//     PlayerInnerUi 35 % x 100 %, padding 5 %, stacked from the bottom up:
//       HealthUi track 100 % x 55 % > HealthValueUi fill (crimson)
//       ShieldsUi track 100 % x 25 % > ShieldsValueUi fill (cyan)
//       ArmorUi 100 % x 20 % > one gold ArmorCounterUi strip per armor point,
//         width 100 %, ten times as wide as high, 0.1 vh apart
//     PlayerOuterUi 65 % x 100 %, padding 5 %, stacked from the bottom up:
//       two square AbilitySlotUi frames (slot One at the bottom), each holding
//       a square AbilityIconUi with an AbilityValueUi shade at its top
// Tracks show their colour at alpha 0.05, fills at 0.75; fills stack from the
// bottom of their track.
//
// Update systems (Game, Playing):
//   update_player_health_ui_system / update_player_shields_ui_system: for each
//     player whose HealthComponent changed, the fills with its player id get
//     height value / maximum * 100 % (0 % for a maximum of 0).
//   update_player_armor_ui_system: same trigger; the armor areas with that id
//     are emptied and get one strip per armor point.
//   update_player_abilities_ui_system: every frame, each shade gets height
//     (1 - elapsed / duration) * 100 % of the matching cooldown (a zero
//     duration counts as done), the cooldown being the child of the player
//     ship with the shade's player id that carries the shade's slot id.
#pragma once

#include "engine/ecs/ecs.hpp"
#include "engine/render/color.hpp"
#include "engine/ui/style.hpp"
#include "src/ui/game/parent.hpp"
#include "zephyrion_interface/src/abilities.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/player.hpp"

namespace zephyrion::ui::game {

struct PlayerUi {};
struct PlayerInnerUi {};
struct PlayerOuterUi {};
struct HealthUi {};
struct HealthValueUi {};
struct ShieldsUi {};
struct ShieldsValueUi {};
struct ArmorUi {};
struct ArmorCounterUi {};
struct AbilitySlotUi {};
struct AbilityIconUi {};
struct AbilityValueUi {};

void update_player_health_ui_system(
    engine::ecs::Query<const zephyrion_interface::health::HealthComponent&, const PlayerIDComponent&,
                       engine::ecs::Changed<zephyrion_interface::health::HealthComponent>>
        players,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::Style>, const PlayerIDComponent&, engine::ecs::With<HealthValueUi>>
        fills);

void update_player_shields_ui_system(
    engine::ecs::Query<const zephyrion_interface::health::HealthComponent&, const PlayerIDComponent&,
                       engine::ecs::Changed<zephyrion_interface::health::HealthComponent>>
        players,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::Style>, const PlayerIDComponent&, engine::ecs::With<ShieldsValueUi>>
        fills);

void update_player_armor_ui_system(
    engine::ecs::Commands commands,
    engine::ecs::Query<const zephyrion_interface::health::HealthComponent&, const PlayerIDComponent&,
                       engine::ecs::Changed<zephyrion_interface::health::HealthComponent>>
        players,
    engine::ecs::Query<engine::ecs::Entity, const PlayerIDComponent&, engine::ecs::With<ArmorUi>> areas);

void update_player_abilities_ui_system(
    engine::ecs::Query<const engine::ecs::Children&, const PlayerIDComponent&,
                       engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        players,
    engine::ecs::Query<const zephyrion_interface::abilities::AbilityCooldownComponent&, const AbilitySlotIDComponent&>
        cooldowns,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::Style>, const AbilitySlotIDComponent&, const PlayerIDComponent&,
                       engine::ecs::With<AbilityValueUi>>
        shades);

}  // namespace zephyrion::ui::game
