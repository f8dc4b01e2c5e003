// The weapon and shot records as the data texts write them.
#include <string>

#include <gtest/gtest.h>

#include "engine/ron/reader.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace {

using namespace zephyrion_interface::weapon;
using zephyrion_interface::spawnable::Faction;
using zephyrion_interface::spawnable::ProjectileType;

// Writes a complete shot record around the given spread text. The extra text lands just before the
// closing parenthesis, so it must bring its own leading comma. Rejections searches this text for
// "despawn_time: 0.8", "Local((25.0, -70.0))" and "sound:" in order to spoil them, so a change of
// wording or spacing here must be made there as well.
std::string shot(const std::string& spread, const std::string& extra = "") {
  return "(ammunition: Blast(Enemy), damage: 5, position: Local((25.0, -70.0)), speed: 300, direction: 4.45059, "
         "despawn_time: 0.8, count: 6, spread_pattern: " +
         spread + ", size: 1.0, sound: EnemyFireBlast" + extra + ")";
}
const std::string kRandom = "Random((speed_range: (start: 0.75, end: 1.25), angle_range: (start: 0.9, end: 1.1)))";
const std::string kArc = "Arc((spread_weights: (0.5, 1.0), max_spread: 1.57080, projectile_gap: 3.14159))";

// Adds the parentheses of a record without a struct name; the name is optional, as the texts
// starting with WeaponData( show.
std::string weapon(const std::string& fields) { return "(" + fields + ")"; }
// Leaves the outer parentheses off so that a test can append further fields before closing the
// record.
std::string weapon_fields(const std::string& spread = kRandom) {
  return "reload_time: 1.0, initial_time: 3.0, fire_mode: Automatic, capacity: 2, projectile_data: " + shot(spread);
}

// Gives an empty string when the text is accepted. No expected description is found in that, so a
// text that should be refused but is read also fails its case.
std::string error_of(const std::string& text) {
  const auto result = engine::ron::from_str<WeaponData>(text);
  return result ? std::string() : result.error().description();
}

// Reads one text with each field given and an unknown key at the end, which is skipped without an
// error, then checks a repeated field and the named form of both records.
TEST(WeaponText, ReadsEveryField) {
  const auto result = engine::ron::from_str<WeaponData>(weapon(weapon_fields() + ", extra_key: (1, 2)"));
  // The result is dereferenced next, so a failed read has to end the test here.
  ASSERT_TRUE(result) << result.error().message();
  const WeaponData& w = *result;
  EXPECT_EQ(w.reload_time, 1.0f);
  EXPECT_EQ(w.initial_time, 3.0f);
  EXPECT_EQ(w.fire_mode, FireMode::Automatic);
  EXPECT_EQ(w.capacity, 2u);  // differs from count; both are kept
  EXPECT_EQ(w.projectile_data.count, 6u);
  EXPECT_EQ(w.projectile_data.ammunition, ProjectileType::blast(Faction::Enemy));
  EXPECT_EQ(w.projectile_data.position, SpawnPosition::local({25.0f, -70.0f}));
  EXPECT_EQ(w.projectile_data.speed, 300.0f);
  EXPECT_EQ(w.projectile_data.sound, zephyrion_interface::audio::SoundEffectKind::EnemyFireBlast);
  // The inner parentheses are needed because the preprocessor splits macro arguments at commas
  // inside braces.
  EXPECT_EQ(w.projectile_data.spread_pattern, SpreadPattern{(RandomPatternData{{0.75f, 1.25f}, {0.9f, 1.1f}})});

  // weapon_fields already holds fire_mode: Automatic, so the appended Manual is a repeat. The
  // whole text is refused; neither the first nor the last value wins.
  const auto arc = engine::ron::from_str<WeaponData>("WeaponData(" + weapon_fields(kArc) + ", fire_mode: Manual)");
  EXPECT_FALSE(arc);  // fire_mode given twice

  // Whole numbers are accepted for the float fields, and zero is allowed for both times and for
  // the capacity; only values below zero are refused.
  const auto manual = engine::ron::from_str<WeaponData>(
      "WeaponData(reload_time: 0, initial_time: 0, fire_mode: Manual, capacity: 0, projectile_data: "
      "WeaponProjectileData" + shot(kArc) + ")");
  ASSERT_TRUE(manual) << manual.error().message();
  EXPECT_EQ(manual->fire_mode, FireMode::Manual);
  EXPECT_EQ(manual->projectile_data.spread_pattern, SpreadPattern{(ArcPatternData{{0.5f, 1.0f}, 1.5708f, 3.14159f})});
}

// Each text breaks a rule and must be refused with the right description. Reading goes in text
// order: the unknown fire mode case also lacks capacity and projectile_data, yet the bad variant
// is what gets reported, because it is met before missing fields are looked for.
TEST(WeaponText, Rejections) {
  struct Case {
    const char* name;
    std::string text;
    // Only a part of the full error, so text around it may differ.
    std::string description;
  };
  // Some cases edit the output of shot(kArc) by position. The lengths 17 and 20 are those of
  // "despawn_time: 0.8" and "Local((25.0, -70.0))"; if either text is not found, replace throws
  // std::out_of_range. The unknown sound case cuts the record before "sound:" and closes it again
  // itself. Messages call that enum SoundEffectType, while the C++ type is SoundEffectKind.
  const Case cases[] = {
      {"missing capacity", weapon("reload_time: 1, initial_time: 1, fire_mode: Automatic, projectile_data: " + shot(kArc)),
       "Unexpected missing field named `capacity` in `WeaponData`"},
      {"missing sound",
       weapon("reload_time: 1, initial_time: 1, fire_mode: Automatic, capacity: 1, projectile_data: "
              "(ammunition: Blast(Enemy), damage: 5, position: Local((0, 0)), speed: 1, direction: 0, despawn_time: "
              "1, count: 1, spread_pattern: " + kArc + ", size: 1)"),
       "Unexpected missing field named `sound` in `WeaponProjectileData`"},
      {"unknown fire mode", "(reload_time: 1, initial_time: 1, fire_mode: Burst)",
       "Unexpected variant named `Burst` in enum `FireMode`, expected either `Automatic` or `Manual` instead"},
      {"unknown spread pattern", weapon(weapon_fields("Fan((width: 1))")),
       "Unexpected variant named `Fan` in enum `SpreadPattern`, expected either `Arc` or `Random` instead"},
      {"unknown sound", weapon("reload_time: 1, initial_time: 1, fire_mode: Automatic, capacity: 1, projectile_data: " +
                               shot(kArc).substr(0, shot(kArc).find("sound:")) + "sound: Boom)"),
       "Unexpected variant named `Boom` in enum `SoundEffectType`"},
      {"range without end", weapon(weapon_fields("Random((speed_range: (start: 1), angle_range: (start: 1, end: 1)))")),
       "Unexpected missing field named `end` in `Range`"},
      {"reversed range", weapon(weapon_fields("Random((speed_range: (start: 2, end: 1), angle_range: (start: 1, end: 1)))")),
       "Invalid `Range`: the range starts at 2, above its end 1"},
      {"range with an infinite end",
       weapon(weapon_fields("Random((speed_range: (start: 0, end: inf), angle_range: (start: 1, end: 1)))")),
       "Invalid `Range`: the range has an end that is not a finite number"},
      {"negative reload time",
       weapon("reload_time: -1, initial_time: 1, fire_mode: Automatic, capacity: 1, projectile_data: " + shot(kArc)),
       "Invalid `WeaponData`: reload_time is negative (-1)"},
      {"initial time not a number",
       weapon("reload_time: 1, initial_time: NaN, fire_mode: Automatic, capacity: 1, projectile_data: " + shot(kArc)),
       "Invalid `WeaponData`: initial_time is not a finite number"},
      {"negative lifetime",
       weapon("reload_time: 1, initial_time: 1, fire_mode: Automatic, capacity: 1, projectile_data: " +
              shot(kArc).replace(shot(kArc).find("despawn_time: 0.8"), 17, "despawn_time: -2")),
       "Invalid `WeaponProjectileData`: despawn_time is negative (-2)"},
      {"signed count",
       weapon("reload_time: 1, initial_time: 1, fire_mode: Automatic, capacity: -1, projectile_data: " + shot(kArc)),
       "Expected integer"},
      {"spawn position without its vector's parentheses",
       weapon("reload_time: 1, initial_time: 1, fire_mode: Automatic, capacity: 1, projectile_data: " +
              shot(kArc).replace(shot(kArc).find("Local((25.0, -70.0))"), 20, "Local(25.0, -70.0)")),
       "Expected opening `(`"},
  };
  for (const Case& c : cases) {
    const std::string error = error_of(c.text);
    // The case name and the actual error are printed, as all cases share this one check.
    EXPECT_NE(error.find(c.description), std::string::npos) << c.name << ": '" << error << "'";
  }
}

}  // namespace
