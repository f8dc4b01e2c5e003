/*
 * Builds the descriptive part of a character slot: stat bars scaled from the character's numbers,
 * and rows that explain its abilities. Stats pass through two steps, first to a fraction where 1.0
 * is a full bar and then to a capped percentage used as a width. Icons, values and stat types are
 * matched by position or by enum value, so these have to be kept in step when a stat is added.
 * Both public builders only add children to the column they are given.
 */
#include "src/ui/character_selection/stats.hpp"

#include <algorithm>
#include <string>

#include "engine/render/color.hpp"
#include "engine/ui/style.hpp"
#include "engine/ui/visuals.hpp"

namespace zephyrion::ui {

using engine::ui::Percent;
using engine::ui::Px;
using engine::ui::Style;
using zephyrion_interface::abilities::SlotOneAbilityType;
using zephyrion_interface::abilities::SlotTwoAbilityType;

// The order of the results must match kCharacterStatTypes, since spawn_stats pairs the two by
// index.
std::array<float, 6> character_stat_values(const zephyrion_interface::character::Character& c) {
  // Converts before the arithmetic, so integer fields aren't cut off by integer division.
  const auto f = [](auto v) { return static_cast<float>(v); };
  // Each divisor is the total that fills a bar. Health 60 with shields 20 gives 80 / 160 = 0.5.
  // Fire rate runs the other way: a cooldown multiplier of 1 gives 0.8 and one of 2 gives 0.6, so
  // shorter cooldowns draw longer bars.
  return {
      (f(c.health) + f(c.shields)) / 160.0f,
      (f(c.weapon_damage) * f(c.projectile_count) + f(c.collision_damage)) / 50.0f,
      (c.acceleration.x + c.acceleration.y + c.deceleration.x + c.deceleration.y + c.speed.x + c.speed.y) / 800.0f,
      (5.0f - c.cooldown_multiplier) / 5.0f,
      c.projectile_despawn_time,
      (c.collider_dimensions.x * c.collider_dimensions.y) / 30.0f,
  };
}

// Caps the top end only: 0.5 becomes 50 and 1.3 becomes 100, while a negative value passes
// through.
float stat_bar_percent(float value) { return std::min(value * 100.0f, 100.0f); }

assets::UiAssets::Image stat_icon(const assets::UiAssets& a, CharacterStatType stat) {
  // With no default case, compilers that check enum switches can warn when a new stat lacks an
  // icon.
  switch (stat) {
    case CharacterStatType::Health: return a.stat_icon_health;
    case CharacterStatType::Damage: return a.stat_icon_damage;
    case CharacterStatType::Speed: return a.stat_icon_speed;
    case CharacterStatType::FireRate: return a.stat_icon_fire_rate;
    case CharacterStatType::Range: return a.stat_icon_range;
    case CharacterStatType::Size: return a.stat_icon_size;
  }
  // Reached only for a value outside the enumerators; it gives the function a result on every
  // path.
  return a.stat_icon_health;
}

// Adds six rows of 12 %, 72 % of the column's height in total. The row, icon and track styles are
// shared by all of them, and only the bar's style is made anew for each stat.
void spawn_stats(engine::ecs::ChildBuilder& column, const assets::UiAssets& ui_assets,
                 const zephyrion_interface::character::Character& character) {
  const std::array<float, 6> values = character_stat_values(character);
  Style row;
  row.width = Percent(100);
  row.height = Percent(12);
  Style icon;
  icon.margin = engine::ui::Edges::all(Px(5));
  Style track;
  track.width = Percent(100);
  track.height = Percent(100);
  for (std::size_t i = 0; i < kCharacterStatTypes.size(); ++i) {
    Style bar;
    // The percentage is relative to the track the bar is spawned in, not to the whole row, so the
    // icon's width doesn't enter into it.
    bar.width = Percent(stat_bar_percent(values[i]));
    bar.height = Percent(50);
    bar.align_self = engine::ui::AlignSelf::Center;
    column.spawn(row).with_children([&](engine::ecs::ChildBuilder& r) {
      r.spawn(icon, engine::ui::ImageNode{stat_icon(ui_assets, kCharacterStatTypes[i]), engine::render::kWhite});
      r.spawn(track).with_children([&](engine::ecs::ChildBuilder& t) {
        t.spawn(bar, engine::ui::BackgroundColor{engine::render::kWhite});
      });
    });
  }
}

namespace {

// The ability's type picks the overload. Any slot-one ability other than StandardBlast shows the
// standard bullet icon, so a new one needs its own case here.
assets::UiAssets::Image ability_icon(const assets::UiAssets& a, SlotOneAbilityType ability) {
  return ability == SlotOneAbilityType::StandardBlast ? a.ability_icon_standard_blast : a.ability_icon_standard_bullet;
}

// Works the same way for slot two, where everything but Charge shows the mega blast icon.
assets::UiAssets::Image ability_icon(const assets::UiAssets& a, SlotTwoAbilityType ability) {
  return ability == SlotTwoAbilityType::Charge ? a.ability_icon_charge : a.ability_icon_mega_blast;
}

// The description may be null, in which case the row holds just the framed icon.
void spawn_ability_row(engine::ecs::ChildBuilder& column, const assets::UiAssets& ui_assets,
                       const engine::assets::Handle<engine::render::FontAsset>& font,
                       const assets::UiAssets::Image& icon, const std::string* description) {
  Style row;
  row.width = Percent(100);
  row.height = Percent(25);
  // Align-content only matters for wrapped lines; a single row keeps its
  // children at the start.
  Style text;
  text.margin = {Px(5), Px(5), Px(0), Px(0)};
  column.spawn(row).with_children([&](engine::ecs::ChildBuilder& r) {
    r.spawn(Style{}, engine::ui::ImageNode{ui_assets.ability_slot_left, engine::render::kWhite})
        .with_children([&](engine::ecs::ChildBuilder& frame) {
          // Spawned as a child of the frame, so the icon is laid out inside it and not beside it.
          frame.spawn(Style{}, engine::ui::ImageNode{icon, engine::render::kWhite});
        });
    if (description != nullptr) {
      r.spawn(text, engine::ui::TextNode{*description, font, 16.0f, engine::render::kWhite,
                                         engine::ui::TextJustify::Left});
    }
  });
}

// Returns a pointer to the text stored in the map, or null when the key is missing. The pointer is
// good only as long as that map entry exists, so it should be used right away and not kept.
template <typename Map, typename Key>
const std::string* find_text(const Map& map, Key key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

}  // namespace

// Each ability is optional and is tested before it is read. A character with neither adds no rows
// at all.
void spawn_ability_descriptions(engine::ecs::ChildBuilder& column, const assets::UiAssets& ui_assets,
                                engine::assets::Handle<engine::render::FontAsset> font,
                                const zephyrion_interface::character::Character& character,
                                const zephyrion_interface::abilities::AbilityDescriptionsResource& descriptions) {
  if (character.slot_1_ability) {
    spawn_ability_row(column, ui_assets, font, ability_icon(ui_assets, *character.slot_1_ability),
                      find_text(descriptions.slot_one, *character.slot_1_ability));
  }
  // Independent of the first check: a character with only a slot-two ability gets that row at the
  // top, with no gap left for slot one.
  if (character.slot_2_ability) {
    spawn_ability_row(column, ui_assets, font, ability_icon(ui_assets, *character.slot_2_ability),
                      find_text(descriptions.slot_two, *character.slot_2_ability));
  }
}

}  // namespace zephyrion::ui
