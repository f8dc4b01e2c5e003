/*
 * Pins down what the built-in character, ability and description texts parse to, and which edits
 * to those texts the parsers accept or refuse. The first three tests parse the texts unchanged and
 * compare the results with literals, so a balance change in the texts has to be repeated here. The
 * reading-rule tests copy a text, change one fragment through edited(), parse it again and look at
 * success, the error message or the resulting records. The parsers are called directly on strings,
 * with no app or world behind them.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/player/data.hpp"

using zephyrion::player::built_in_abilities_text;
using zephyrion::player::built_in_ability_descriptions_text;
using zephyrion::player::built_in_characters_text;
using zephyrion::player::parse_abilities;
using zephyrion::player::parse_ability_descriptions;
using zephyrion::player::parse_characters;
using zephyrion_interface::abilities::AbilitySlotIDComponent;
using zephyrion_interface::abilities::SlotOneAbilityType;
using zephyrion_interface::abilities::SlotTwoAbilityType;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::character::Character;
using zephyrion_interface::character::CharacterType;
using zephyrion_interface::spawnable::Faction;
using zephyrion_interface::spawnable::ProjectileType;
using zephyrion_interface::weapon::ArcPatternData;
using zephyrion_interface::weapon::RandomPatternData;
using zephyrion_interface::weapon::SpawnPosition;

TEST(BuiltInCharacters, HoldExactlyTheTwoShips) {
  auto parsed = parse_characters(built_in_characters_text());
  // Stops the test here on failure, because the lines below read through the parsed result. The
  // parser's message is streamed only when the assertion fails.
  ASSERT_TRUE(parsed) << parsed.error();
  ASSERT_EQ(parsed->characters.size(), 2u);

  // Both expected ships are written out in full and compared as whole records, so a field that
  // drifts in the text fails the test even if no other test mentions it.
  Character captain{
      .name = "Captain",
      .acceleration = {25.0f, 25.0f},
      .deceleration = {10.0f, 10.0f},
      .speed = {300.0f, 300.0f},
      .collider_dimensions = {2.0f, 4.0f},
      .collider_density = 1.0f,
      .character_type = CharacterType::Captain,
      .health = 80,
      .shields = 5,
      .shields_recharge_rate = 1.0f,
      .attraction_distance = 150.0f,
      .attraction_acceleration = 15.0f,
      .money = 0,
      .collision_damage = 10,
      .weapon_damage = 10,
      .projectile_speed = 800.0f,
      .projectile_spawn_position = SpawnPosition::local({0.0f, 40.0f}),
      .projectile_despawn_time = 1.0f,
      .projectile_size = 1.0f,
      .projectile_count = 1,
      .slot_1_ability = SlotOneAbilityType::StandardBlast,
      .slot_2_ability = SlotTwoAbilityType::MegaBlast,
      .cooldown_multiplier = 2.0f,
  };
  // Differs from the Captain in more than the numbers: three projectiles with a 0.4 despawn time
  // against one with 1.0, and a different ability in both slots.
  Character juggernaut{
      .name = "Juggernaut",
      .acceleration = {25.0f, 25.0f},
      .deceleration = {10.0f, 10.0f},
      .speed = {250.0f, 250.0f},
      .collider_dimensions = {4.0f, 5.5f},
      .collider_density = 1.5f,
      .character_type = CharacterType::Juggernaut,
      .health = 140,
      .shields = 10,
      .shields_recharge_rate = 0.75f,
      .attraction_distance = 150.0f,
      .attraction_acceleration = 15.0f,
      .money = 0,
      .collision_damage = 15,
      .weapon_damage = 10,
      .projectile_speed = 650.0f,
      .projectile_spawn_position = SpawnPosition::local({0.0f, 45.0f}),
      .projectile_despawn_time = 0.4f,
      .projectile_size = 1.0f,
      .projectile_count = 3,
      .slot_1_ability = SlotOneAbilityType::StandardBullet,
      .slot_2_ability = SlotTwoAbilityType::Charge,
      .cooldown_multiplier = 2.7f,
  };
  EXPECT_EQ(parsed->characters.at(CharacterType::Captain), captain);
  EXPECT_EQ(parsed->characters.at(CharacterType::Juggernaut), juggernaut);
}

TEST(BuiltInAbilities, HoldTheFourRecords) {
  auto parsed = parse_abilities(built_in_abilities_text());
  ASSERT_TRUE(parsed) << parsed.error();
  // A reference into the parsed result, not a copy. The table below refers to records through it,
  // so the parsed result has to stay in scope until the last check.
  const auto& a = *parsed;

  // The charge ability is checked by itself because its data has other fields (action time,
  // incoming damage, impulse) than the three weapon abilities, which share one type and go through
  // the table.
  EXPECT_EQ(a.charge_ability.slot, AbilitySlotIDComponent::Two);
  EXPECT_FLOAT_EQ(a.charge_ability.base_cooldown_time, 3.0f);
  EXPECT_FLOAT_EQ(a.charge_ability.ability.action_time, 0.5f);
  EXPECT_FLOAT_EQ(a.charge_ability.ability.incoming_damage_multiplier, 1.0f);
  EXPECT_FLOAT_EQ(a.charge_ability.ability.impulse, 12000.0f);

  // Shared by the standard blast and the mega blast, whose spread patterns must both equal it.
  const ArcPatternData arc{{0.5f, 1.0f}, 1.57080f, 3.14159f};
  // Holds what differs between the weapon abilities. Values that are the same for the three, the
  // despawn time multiplier and the direction, are literals in the loop instead.
  struct Row {
    const char* name;
    const zephyrion_interface::abilities::StandardWeaponAbilityData& data;
    AbilitySlotIDComponent slot;
    // The rows are filled by position, so this order matters: the mega blast's 2.5, 3.0, 2.0, 5.0,
    // 0.5 are read as cooldown, damage, speed, size and count. Swapping two names here would still
    // compile and compare the wrong values.
    float cooldown, damage, speed, size, count;
    ProjectileType ammunition;
    SoundEffectKind sound;
  };
  const Row rows[] = {
      {"standard blast", a.standard_blast_ability, AbilitySlotIDComponent::One, 0.25f, 1.0f, 1.0f, 1.0f, 1.0f,
       ProjectileType::blast(Faction::Ally), SoundEffectKind::PlayerFireBlast},
      {"standard bullet", a.standard_bullet_ability, AbilitySlotIDComponent::One, 0.3f, 0.8f, 1.0f, 1.0f, 1.0f,
       ProjectileType::bullet(Faction::Ally), SoundEffectKind::PlayerFireBlast},
      {"mega blast", a.mega_blast_ability, AbilitySlotIDComponent::Two, 2.5f, 3.0f, 2.0f, 5.0f, 0.5f,
       ProjectileType::blast(Faction::Ally), SoundEffectKind::MegaBlastAbility},
  };
  for (const auto& r : rows) {
    // Adds the row's name to a failure message, since the checks in the loop share their line
    // numbers across rows.
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.data.slot, r.slot);
    EXPECT_FLOAT_EQ(r.data.base_cooldown_time, r.cooldown);
    EXPECT_FLOAT_EQ(r.data.ability.damage_multiplier, r.damage);
    EXPECT_FLOAT_EQ(r.data.ability.speed_multiplier, r.speed);
    EXPECT_FLOAT_EQ(r.data.ability.size_multiplier, r.size);
    EXPECT_FLOAT_EQ(r.data.ability.count_multiplier, r.count);
    EXPECT_FLOAT_EQ(r.data.ability.despawn_time_multiplier, 1.0f);
    EXPECT_FLOAT_EQ(r.data.ability.direction, 1.57080f);
    EXPECT_EQ(r.data.ability.ammunition, r.ammunition);
    EXPECT_EQ(r.data.ability.sound, r.sound);
  }
  // The spread pattern is a variant, so it stays out of the table. std::get throws if the other
  // alternative is held, which fails the test for a wrong pattern kind as well as for wrong
  // numbers.
  EXPECT_EQ(std::get<ArcPatternData>(a.standard_blast_ability.ability.spread_pattern), arc);
  EXPECT_EQ(std::get<ArcPatternData>(a.mega_blast_ability.ability.spread_pattern), arc);
  // The standard bullet is the one weapon ability here with a random pattern; its ranges are
  // compared field by field with float tolerance.
  const auto& random = std::get<RandomPatternData>(a.standard_bullet_ability.ability.spread_pattern);
  EXPECT_FLOAT_EQ(random.speed_range.start, 0.75f);
  EXPECT_FLOAT_EQ(random.speed_range.end, 1.25f);
  EXPECT_FLOAT_EQ(random.angle_range.start, 0.94f);
  EXPECT_FLOAT_EQ(random.angle_range.end, 1.06f);
}

// Checks the wording exactly, punctuation included, and that two descriptions sit under each
// slot's own key type.
TEST(BuiltInAbilityDescriptions, HoldTheFourTexts) {
  auto parsed = parse_ability_descriptions(built_in_ability_descriptions_text());
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(parsed->slot_one.at(SlotOneAbilityType::StandardBlast), "Fires energy blasts.");
  EXPECT_EQ(parsed->slot_one.at(SlotOneAbilityType::StandardBullet), "Fires lead bullets.");
  EXPECT_EQ(parsed->slot_two.at(SlotTwoAbilityType::Charge), "Charge in a direction.");
  EXPECT_EQ(parsed->slot_two.at(SlotTwoAbilityType::MegaBlast), "Fires large, high damage, blasts.");
}

namespace {

// The built-in text with `from` replaced by `to` (which must be there once).
std::string edited(std::string_view text, const std::string& from, const std::string& to) {
  std::string out(text);
  // Finds the first match, so the fragment must be specific enough to pick its record. "health:
  // 80," selects the Captain because the Juggernaut's health is 140.
  const auto at = out.find(from);
  // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
  // function that returns a string. A missing fragment therefore records a failure and the text
  // comes back unedited; the guard below keeps replace() from throwing on npos.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) out.replace(at, from.size(), to);
  return out;
}

}  // namespace

// Each case changes one fragment of a text that otherwise parses, so the outcome can be put down
// to that change.
TEST(CharactersText, ReadingRules) {
  const auto text = built_in_characters_text();
  struct Case {
    const char* name;
    std::string text;
    bool reads;
    const char* error_part;
  };
  // The order matters at the top: the case without a slot-two key is parsed again after the loop
  // as cases[0].
  const Case cases[] = {
      {"no slot-two key: no slot-two ability", edited(text, "slot_2_ability: Some(MegaBlast),", ""), true, ""},
      {"no health fails", edited(text, "health: 80,", ""), false, "health"},
      {"a field twice fails", edited(text, "health: 80,", "health: 80, health: 81,"), false, "health"},
      {"an unknown character key fails", edited(text, "Juggernaut: (", "Gladiator: ("), false, "Gladiator"},
      {"a variant name in the wrong case fails", edited(text, "Some(StandardBlast)", "Some(standardBlast)"), false,
       "standardBlast"},
      {"a negative shield period is refused", edited(text, "shields_recharge_rate: 1.0", "shields_recharge_rate: -1.0"),
       false, "shields_recharge_rate"},
      {"a NaN cooldown factor is refused", edited(text, "cooldown_multiplier: 2.0", "cooldown_multiplier: NaN"), false,
       "cooldown_multiplier"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_characters(c.text);
    // The message picks the error only if there is one; when a text reads although it should fail,
    // an empty string is streamed instead.
    ASSERT_EQ(static_cast<bool>(parsed), c.reads) << (parsed ? "" : parsed.error());
    if (!c.reads) {
      // rfind with start position 0 can match only at the very beginning, so a result of 0 means
      // the message starts with this prefix.
      EXPECT_EQ(parsed.error().rfind("Failed to parse CharactersResource from 'characters.ron': ", 0), 0u)
          << parsed.error();
      // The message must also name the offending field, key or variant, so that whoever edits the
      // text can find it.
      EXPECT_NE(parsed.error().find(c.error_part), std::string::npos) << parsed.error();
    }
  }
  // Parsed again because the loop's result is gone. Reading successfully is not enough: the
  // missing key must leave the ability empty, not filled with a default.
  auto without = parse_characters(cases[0].text);
  ASSERT_TRUE(without);
  EXPECT_FALSE(without->characters.at(CharacterType::Captain).slot_2_ability.has_value());
}

// A repeated character key is accepted, unlike a repeated field inside one character, which fails
// in the test above. The two entries differ in name and health, and the name shows which one was
// kept.
TEST(CharactersText, ACharacterGivenTwiceKeepsTheLater) {
  // Leaves out both slot keys, which also covers a missing slot-one ability, and writes whole
  // numbers such as 1 where the fields are floats.
  auto parsed = parse_characters(R"((characters: {
      Captain: (name: "First", acceleration: (1, 1), deceleration: (1, 1), speed: (1, 1),
                collider_dimensions: (1, 1), collider_density: 1, character_type: Captain, health: 1, shields: 0,
                shields_recharge_rate: 1, attraction_distance: 1, attraction_acceleration: 1, money: 0,
                collision_damage: 1, weapon_damage: 1, projectile_speed: 1,
                projectile_spawn_position: Global((0, 0)), projectile_despawn_time: 1, projectile_size: 1,
                projectile_count: 1, cooldown_multiplier: 1),
      Captain: (name: "Second", acceleration: (1, 1), deceleration: (1, 1), speed: (1, 1),
                collider_dimensions: (1, 1), collider_density: 1, character_type: Captain, health: 2, shields: 0,
                shields_recharge_rate: 1, attraction_distance: 1, attraction_acceleration: 1, money: 0,
                collision_damage: 1, weapon_damage: 1, projectile_speed: 1,
                projectile_spawn_position: Global((0, 0)), projectile_despawn_time: 1, projectile_size: 1,
                projectile_count: 1, cooldown_multiplier: 1),
  }))");
  ASSERT_TRUE(parsed) << parsed.error();
  ASSERT_EQ(parsed->characters.size(), 1u);
  EXPECT_EQ(parsed->characters.at(CharacterType::Captain).name, "Second");
  EXPECT_FALSE(parsed->characters.at(CharacterType::Captain).slot_1_ability.has_value());
}

TEST(AbilityTexts, ReadingRules) {
  const auto abilities = built_in_abilities_text();
  const auto descriptions = built_in_ability_descriptions_text();
  struct Case {
    const char* name;
    // Selects the parser for the case: true for the abilities text, false for the descriptions.
    bool abilities_text;
    std::string text;
    bool reads;
    const char* error_part;
  };
  // Cases 4 and 6 are looked up by index after the loop, so new cases belong at the end. The extra
  // field has a nested value, (1, [2]), so skipping it means passing over the inner comma and
  // brackets too. The trailing-text case has an empty error part, which find() matches in any
  // message, leaving the prefix as its real check.
  const Case cases[] = {
      {"an extra field is skipped", true, edited(abilities, "impulse: 12000.0,", "impulse: 12000.0, spin: (1, [2]),"),
       true, ""},
      {"no impulse fails", true, edited(abilities, "impulse: 12000.0,", ""), false, "impulse"},
      {"a negative cooldown is refused", true, edited(abilities, "base_cooldown_time: 3.0", "base_cooldown_time: -3.0"),
       false, "base_cooldown_time"},
      {"trailing text fails", true, std::string(abilities) + " ()", false, ""},
      {"one description key is enough", false, edited(descriptions, "StandardBullet: \"Fires lead bullets.\",", ""),
       true, ""},
      {"a key in the wrong case fails", false, edited(descriptions, "StandardBlast:", "Standardblast:"), false,
       "Standardblast"},
      {"a key given twice keeps the later text", false,
       edited(descriptions, "Charge: \"Charge in a direction.\",", "Charge: \"a\", Charge: \"b\","), true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.abilities_text) {
      auto parsed = parse_abilities(c.text);
      ASSERT_EQ(static_cast<bool>(parsed), c.reads) << (parsed ? "" : parsed.error());
      if (!c.reads) {
        EXPECT_EQ(parsed.error().rfind("Failed to parse AbilitiesResource from 'abilities.ron': ", 0), 0u);
        EXPECT_NE(parsed.error().find(c.error_part), std::string::npos) << parsed.error();
      }
    } else {
      auto parsed = parse_ability_descriptions(c.text);
      ASSERT_EQ(static_cast<bool>(parsed), c.reads) << (parsed ? "" : parsed.error());
      if (!c.reads) {
        EXPECT_NE(parsed.error().find(c.error_part), std::string::npos) << parsed.error();
      }
    }
  }
  // The loop shows only that a repeated key reads; this shows that the second text, "b", replaced
  // "a".
  auto twice = parse_ability_descriptions(cases[6].text);
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->slot_two.at(SlotTwoAbilityType::Charge), "b");
  // The removed description must be absent from the map, not present with an empty text.
  auto one = parse_ability_descriptions(cases[4].text);
  ASSERT_TRUE(one);
  EXPECT_FALSE(one->slot_one.contains(SlotOneAbilityType::StandardBullet));
}
