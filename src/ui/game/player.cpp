/*
 * Builds a player's HUD panel once and then keeps it current through four systems. Builders and
 * systems share no pointers: the nodes that change carry a player id, and ability nodes a slot id
 * as well, and the systems find them by comparing these ids with those on the ships. Health,
 * shields and armor react to a changed HealthComponent, while the cooldown shades are recomputed
 * on every run. A node spawned without its ids would keep its initial look.
 */
#include "src/ui/game/player.hpp"

#include <stdexcept>
#include <string>

#include "engine/ui/visuals.hpp"
#include "src/ui/game/game.hpp"

namespace zephyrion::ui::game {

using engine::render::Color;
using engine::ui::Percent;
using engine::ui::Px;
using engine::ui::Vh;
using zephyrion_interface::character::Character;

namespace {

// Each track and fill pair has the same hue and differs only in alpha, so the empty part of a bar
// remains faintly visible behind the fill.
const Color kHealthTrack = Color::srgb(0.86f, 0.08f, 0.24f, 0.05f);
const Color kHealthFill = Color::srgb(0.86f, 0.08f, 0.24f, 0.75f);
const Color kShieldsTrack = Color::srgb(0.0f, 1.0f, 1.0f, 0.05f);
const Color kShieldsFill = Color::srgb(0.0f, 1.0f, 1.0f, 0.75f);
const Color kArmorStrip = Color::srgb(1.0f, 0.84f, 0.0f, 0.75f);
// Not fully opaque, so the icon can still be made out under the shade.
constexpr Color kShade = Color::linear(0.0f, 0.0f, 0.0f, 0.85f);

engine::ui::Style sized(engine::ui::Val width, engine::ui::Val height,
                        engine::ui::FlexDirection direction = engine::ui::FlexDirection::Row) {
  engine::ui::Style s;
  s.width = width;
  s.height = height;
  s.flex_direction = direction;
  return s;
}

// Only the width is set; the height follows from the aspect ratio, so a slot in a 200 px wide
// column is also 200 px high. Setting a height as well would compete with that ratio.
engine::ui::Style square(engine::ui::FlexDirection direction) {
  engine::ui::Style s;
  s.width = Percent(100);
  s.aspect_ratio = 1.0f;
  s.flex_direction = direction;
  return s;
}

// The height depends on the width alone, a 200 px wide strip being 20 px high, and not on how many
// strips share the area.
engine::ui::Style armor_strip_style() {
  engine::ui::Style s;
  s.width = Percent(100);
  s.aspect_ratio = 10.0f;
  s.margin = engine::ui::Edges{Px(0), Px(0), Vh(0.1f), Vh(0.1f)};
  return s;
}

// Expects 0 to 100, not a fraction, so callers scale before calling.
void set_height(engine::ecs::Mut<engine::ui::Style>& style, float percent) { style->height = Percent(percent); }

}  // namespace

void spawn_player_ui(engine::ecs::ChildBuilder& parent,
                     const zephyrion_interface::character::CharactersResource& characters, std::uint8_t slot,
                     const std::vector<std::optional<zephyrion_interface::player::PlayerData>>& player_data,
                     const assets::UiAssets& ui_assets) {
  // The size test has to come first, since it keeps the index inside the vector. With one entry,
  // slot 1 returns here and no panel is spawned.
  if (slot >= player_data.size() || !player_data[slot]) return;
  const auto found = characters.characters.find(player_data[slot]->character);
  // Checked before anything is spawned, so a failed lookup leaves no half-built panel under the
  // parent.
  if (found == characters.characters.end()) {
    throw std::logic_error("no character definition for player slot " + std::to_string(slot));
  }
  const Character& character = found->second;
  // Only slot 0 becomes One and any other value becomes Two, so the id tells panels apart only for
  // slots 0 and 1.
  const PlayerIDComponent player_id = slot == 0 ? PlayerIDComponent::One : PlayerIDComponent::Two;
  parent.spawn(sized(Percent(100), Percent(100)), PlayerUi{}).with_children([&](engine::ecs::ChildBuilder& panel) {
    if (player_id == PlayerIDComponent::One) {
      spawn_outer_player_ui(panel, character, player_id, ui_assets);
      spawn_inner_player_ui(panel, player_id);
    } else {
      spawn_inner_player_ui(panel, player_id);
      spawn_outer_player_ui(panel, character, player_id, ui_assets);
    }
  });
}

// ColumnReverse places the first spawned child at the bottom, so the spawn order below is the
// bottom-to-top order on screen. The three heights, 55 %, 25 % and 20 %, add up to the full
// column; raising one means lowering another.
void spawn_inner_player_ui(engine::ecs::ChildBuilder& parent, PlayerIDComponent player_id) {
  using engine::ui::FlexDirection;
  engine::ui::Style column = sized(Percent(35), Percent(100), FlexDirection::ColumnReverse);
  column.padding = engine::ui::Edges::all(Percent(5));
  engine::ui::Style armor = sized(Percent(100), Percent(20), FlexDirection::ColumnReverse);
  armor.padding = engine::ui::Edges{Percent(0), Percent(0), Vh(0.1f), Vh(0.1f)};

  parent.spawn(column, PlayerInnerUi{}).with_children([&](engine::ecs::ChildBuilder& bars) {
    // The player id goes on the fill and not on the track, because the update system resizes the
    // fill. The fill starts at 100 % and shows a full bar until that system first sets its height.
    bars.spawn(sized(Percent(100), Percent(55), FlexDirection::ColumnReverse), engine::ui::BackgroundColor{kHealthTrack},
               HealthUi{})
        .with_child(sized(Percent(100), Percent(100)), engine::ui::BackgroundColor{kHealthFill}, HealthValueUi{},
                    player_id);
    bars.spawn(sized(Percent(100), Percent(25), FlexDirection::ColumnReverse),
               engine::ui::BackgroundColor{kShieldsTrack}, ShieldsUi{})
        .with_child(sized(Percent(100), Percent(100)), engine::ui::BackgroundColor{kShieldsFill}, ShieldsValueUi{},
                    player_id);
    // Spawned empty: the strips come from update_player_armor_ui_system, which looks for the id on
    // the area itself since that is the node it empties and refills.
    bars.spawn(armor, ArmorUi{}, player_id);
  });
}

void spawn_outer_player_ui(engine::ecs::ChildBuilder& parent, const Character& character, PlayerIDComponent player_id,
                           const assets::UiAssets& ui_assets) {
  engine::ui::Style column = sized(Percent(65), Percent(100), engine::ui::FlexDirection::ColumnReverse);
  column.padding = engine::ui::Edges::all(Percent(5));
  parent.spawn(column, PlayerOuterUi{}).with_children([&](engine::ecs::ChildBuilder& slots) {
    spawn_player_ability_slot_ui(slots, character, player_id, AbilitySlotIDComponent::One, ui_assets);
    spawn_player_ability_slot_ui(slots, character, player_id, AbilitySlotIDComponent::Two, ui_assets);
  });
}

// Picks the icon from the character's ability for this slot, then spawns the frame and, if an icon
// was found, hands over to spawn_player_ability_icon_ui. A slot without an ability keeps its frame
// but gets no icon and no shade.
void spawn_player_ability_slot_ui(engine::ecs::ChildBuilder& parent, const Character& character,
                                  PlayerIDComponent player_id, AbilitySlotIDComponent slot_id,
                                  const assets::UiAssets& ui_assets) {
  using zephyrion_interface::abilities::SlotOneAbilityType;
  using zephyrion_interface::abilities::SlotTwoAbilityType;
  std::optional<assets::UiAssets::Image> icon;
  if (slot_id == AbilitySlotIDComponent::One && character.slot_1_ability) {
    // A two-way choice: every value other than StandardBlast gets the bullet icon, and slot Two
    // likewise falls back to the mega blast icon. A further ability type needs its own case here,
    // or it would show the wrong picture.
    icon = *character.slot_1_ability == SlotOneAbilityType::StandardBlast ? ui_assets.ability_icon_standard_blast
                                                                          : ui_assets.ability_icon_standard_bullet;
  } else if (slot_id == AbilitySlotIDComponent::Two && character.slot_2_ability) {
    icon = *character.slot_2_ability == SlotTwoAbilityType::Charge ? ui_assets.ability_icon_charge
                                                                   : ui_assets.ability_icon_mega_blast;
  }
  const auto& frame = player_id == PlayerIDComponent::One ? ui_assets.ability_slot_left : ui_assets.ability_slot_right;
  auto slot = parent.spawn(square(engine::ui::FlexDirection::Row), engine::ui::ImageNode{frame, engine::render::kWhite},
                           AbilitySlotUi{}, slot_id, player_id);
  if (icon) {
    slot.with_children([&](engine::ecs::ChildBuilder& b) { spawn_player_ability_icon_ui(b, player_id, slot_id, *icon); });
  }
}

// Column direction puts the shade at the top of the icon, so as its height shrinks the icon is
// uncovered from the bottom upwards. The shade starts at full height, and both ids are on it
// because update_player_abilities_ui_system matches on the pair.
void spawn_player_ability_icon_ui(engine::ecs::ChildBuilder& parent, PlayerIDComponent player_id,
                                  AbilitySlotIDComponent slot_id,
                                  const engine::assets::Handle<engine::render::Image>& icon) {
  parent
      .spawn(square(engine::ui::FlexDirection::Column), engine::ui::ImageNode{icon, engine::render::kWhite},
             AbilityIconUi{}, player_id, slot_id)
      .with_child(sized(Percent(100), Percent(100)), engine::ui::BackgroundColor{kShade}, AbilityValueUi{}, player_id,
                  slot_id);
}

void update_player_health_ui_system(
    engine::ecs::Query<const zephyrion_interface::health::HealthComponent&, const PlayerIDComponent&,
                       engine::ecs::Changed<zephyrion_interface::health::HealthComponent>>
        players,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::Style>, const PlayerIDComponent&, engine::ecs::With<HealthValueUi>>
        fills) {
  // Every changed player is compared with every fill, so no order or pairing of the two queries is
  // assumed. Health of 30 out of 120 sets 25 %. A change of shields or armor also triggers this,
  // as they are in the same component, and merely writes the same height again.
  for (auto [health, id] : players) {
    for (auto [style, fill_id] : fills) {
      if (fill_id == id) set_height(style, bar_percent(health.health, health.max_health));
    }
  }
}

void update_player_shields_ui_system(
    engine::ecs::Query<const zephyrion_interface::health::HealthComponent&, const PlayerIDComponent&,
                       engine::ecs::Changed<zephyrion_interface::health::HealthComponent>>
        players,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::Style>, const PlayerIDComponent&, engine::ecs::With<ShieldsValueUi>>
        fills) {
  // Same matching as for health, but on the fills marked ShieldsValueUi, so the two systems never
  // resize each other's bars.
  for (auto [health, id] : players) {
    for (auto [style, fill_id] : fills) {
      if (fill_id == id) set_height(style, bar_percent(health.shields, health.max_shields));
    }
  }
}

void update_player_armor_ui_system(
    engine::ecs::Commands commands,
    engine::ecs::Query<const zephyrion_interface::health::HealthComponent&, const PlayerIDComponent&,
                       engine::ecs::Changed<zephyrion_interface::health::HealthComponent>>
        players,
    engine::ecs::Query<engine::ecs::Entity, const PlayerIDComponent&, engine::ecs::With<ArmorUi>> areas) {
  for (auto [health, id] : players) {
    for (auto [area, area_id] : areas) {
      if (area_id != id) continue;
      auto area_commands = commands.entity(area);
      // The old strips go before the new ones are queued, so the count is replaced and not added
      // to: going from 3 armor to 2 leaves two strips, and 0 leaves the area empty.
      area_commands.despawn_descendants();
      const std::uint64_t strips = health.armor;
      area_commands.with_children([&](engine::ecs::ChildBuilder& b) {
        for (std::uint64_t i = 0; i < strips; ++i) {
          b.spawn(armor_strip_style(), engine::ui::BackgroundColor{kArmorStrip}, ArmorCounterUi{});
        }
      });
    }
  }
}

void update_player_abilities_ui_system(
    engine::ecs::Query<const engine::ecs::Children&, const PlayerIDComponent&,
                       engine::ecs::With<zephyrion_interface::player::PlayerComponent>>
        players,
    engine::ecs::Query<const zephyrion_interface::abilities::AbilityCooldownComponent&, const AbilitySlotIDComponent&>
        cooldowns,
    engine::ecs::Query<engine::ecs::Mut<engine::ui::Style>, const AbilitySlotIDComponent&, const PlayerIDComponent&,
                       engine::ecs::With<AbilityValueUi>>
        shades) {
  // Starts from the shade and works towards the timer: shade, ship with the same player id, that
  // ship's children, then the child with the same slot id. If no child matches, the shade keeps
  // its last height.
  for (auto [style, slot_id, player_id] : shades) {
    for (auto [children, id] : players) {
      if (id != player_id) continue;
      for (const engine::ecs::Entity child : children.entities) {
        auto cooldown = cooldowns.get(child);
        // A ship may have children that are not abilities; those lacking a cooldown or a slot id
        // are passed over here.
        if (!cooldown) continue;
        const auto& [component, child_slot] = *cooldown;
        if (child_slot != slot_id) continue;
        const auto& timer = component.cooldown_timer;
        const float duration = engine::time::to_seconds_f32(timer.duration());
        // The zero test avoids a division by zero and treats such a cooldown as finished, which
        // gives height 0. With 0.5 s elapsed of 2 s the fraction is 0.25 and the shade covers 75 %
        // of the icon.
        const float fraction = duration == 0.0f ? 1.0f : engine::time::to_seconds_f32(timer.elapsed()) / duration;
        set_height(style, (1.0f - fraction) * 100.0f);
      }
    }
  }
}

}  // namespace zephyrion::ui::game
