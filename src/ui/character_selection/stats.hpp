#pragma once
// A character at a glance: the ability rows and the six stat bars of a slot's
// description on the character-selection screen.
//
// spawn_ability_descriptions(column, ui_assets, font, character, descriptions)
// spawns, as deferred commands under `column`, one row per ability the
// character has (slot one, then slot two; 100 % wide, 25 % high): the slot
// frame "ability_slot.left" holding the ability's icon, then the ability's
// description (size 16, white, 5 px side margins) when `descriptions` has a
// text for it.
//
// spawn_stats(column, ui_assets, character) spawns one row per
// CharacterStatType, in order (100 % wide, 12 % high): the stat's icon with a
// 5 px margin, then a full-size track holding a white bar, 50 % high and
// centred, whose width is the stat's value x 100 % capped at 100 %. The values
// (character_stat_values, 32-bit floats):
//   Health    (health + shields) / 160
//   Damage    (weapon_damage x projectile_count + collision_damage) / 50
//   Speed     (acceleration.x + .y + deceleration.x + .y + speed.x + .y) / 800
//   FireRate  (5 - cooldown_multiplier) / 5
//   Range     projectile_despawn_time (seconds; 1 s fills the bar)
//   Size      collider_dimensions.x x collider_dimensions.y / 30
// There is no lower bound: a cooldown multiplier above 5 gives a negative
// width, which the layout treats as automatic (an empty bar).
//
// Both builders append: the carousel clears the columns before rebuilding.

#include <array>
#include <cstdint>

#include "engine/assets/handle.hpp"
#include "engine/render/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "src/assets/ui.hpp"
#include "zephyrion_interface/src/abilities.hpp"
#include "zephyrion_interface/src/character.hpp"

namespace zephyrion::ui {

enum class CharacterStatType : std::uint8_t { Health, Damage, Speed, FireRate, Range, Size };

inline constexpr std::array<CharacterStatType, 6> kCharacterStatTypes = {
    CharacterStatType::Health,   CharacterStatType::Damage, CharacterStatType::Speed,
    CharacterStatType::FireRate, CharacterStatType::Range,  CharacterStatType::Size,
};

// The stat values in kCharacterStatTypes order (1.0 is a full bar).
std::array<float, 6> character_stat_values(const zephyrion_interface::character::Character& character);
// A value as the bar's width in percent of its track.
float stat_bar_percent(float value);
// The stat's icon.
assets::UiAssets::Image stat_icon(const assets::UiAssets& ui_assets, CharacterStatType stat);

void spawn_stats(engine::ecs::ChildBuilder& column, const assets::UiAssets& ui_assets,
                 const zephyrion_interface::character::Character& character);

void spawn_ability_descriptions(engine::ecs::ChildBuilder& column, const assets::UiAssets& ui_assets,
                                engine::assets::Handle<engine::render::FontAsset> font,
                                const zephyrion_interface::character::Character& character,
                                const zephyrion_interface::abilities::AbilityDescriptionsResource& descriptions);

}  // namespace zephyrion::ui
