/*
 * Checks the kinds of things that can be spawned and the motion they start with. The first half
 * covers the names, stored texts, equality and hashing of the kinds, where a family and a member
 * within it together make up the identity. The second half draws starting velocities, using
 * scripted random values where exact ends and draw order matter and seeded generators where the
 * spread matters. It ends with the check that describes bad intervals in words.
 */
#include "zephyrion_interface/src/spawnable.hpp"

#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include <gtest/gtest.h>

namespace {

using namespace zephyrion_interface::spawnable;

// A random source that hands out scripted 64-bit values and counts its draws.
struct ScriptedRng {
  using result_type = std::uint64_t;
  // The result type, min and max are what the standard library asks of a random source. Spanning
  // all 64 bits lets the scripted values stand for the very lowest and highest draw.
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return std::numeric_limits<result_type>::max(); }
  std::deque<result_type> values;
  int draws = 0;
  result_type operator()() {
    ++draws;
    // Once the script has run out the source goes on with zeros. The draw is still counted, so a
    // test can notice that more was taken than planned.
    if (values.empty()) return 0;
    const result_type v = values.front();
    values.pop_front();
    return v;
  }
};
constexpr std::uint64_t kLowest = 0;
constexpr std::uint64_t kHighest = std::numeric_limits<std::uint64_t>::max();

TEST(MobTypeNames, PlayerFacingNameOfEveryKind) {
  // Left and right versions share one name, and so do the hauler sizes, so this text cannot be
  // used to tell kinds apart.
  const std::pair<MobType, const char*> cases[] = {
      {EnemyMobType::Pawn, "Pawn"},
      {EnemyMobType::Drone, "Drone"},
      {EnemyMobType::StraferRight, "Strafer"},
      {EnemyMobType::StraferLeft, "Strafer"},
      {EnemyMobType::MissileLauncher, "Missile Launcher"},
      {EnemyMobType::Missile, "Missile"},
      {EnemyMobType::CrustlingRight, "Crustling"},
      {EnemyMobType::CrustlingLeft, "Crustling"},
      {EnemyMobType::Ferritharax, "Ferritharax"},
      {EnemyMobType::MechaFerritharax, "Mecha-Ferritharax"},
      {EnemyMobType::MechaSaucetron, "Mecha-Saucetron"},
      {EnemyMobType::Shelly, "Shelly"},
      {AllyMobType::Hauler2, "Hauler"},
      {AllyMobType::Hauler3, "Hauler"},
      {AllyMobType::TutorialHauler2, "Hauler"},
      {NeutralMobType::MoneyAsteroid, "Money Asteroid"},
      {NeutralMobType::TutorialDrone, "Tutorial Drone"},
  };
  for (const auto& [type, name] : cases) EXPECT_EQ(type.get_name(), name);
}

TEST(MobTypeNames, DisplayTextIsTheFamilyWordOnly) {
  // Mobs and their segments give only their family, and bullets drop their faction. Consumables
  // and effects give the name of the variant itself.
  EXPECT_EQ(display_text(MobType{EnemyMobType::Pawn}), "Enemy");
  EXPECT_EQ(display_text(MobType{AllyMobType::Hauler3}), "Ally");
  EXPECT_EQ(display_text(MobType{NeutralMobType::TutorialDrone}), "Neutral");
  EXPECT_EQ(display_text(MobSegmentType{NeutralMobSegmentType::HaulerBack}), "Neutral");
  EXPECT_EQ(display_text(MobSegmentType{EnemyMobSegmentType::MechaSaucetronLeftClaw}), "Enemy");
  EXPECT_EQ(display_text(ProjectileType::bullet(Faction::Ally)), "Bullet");
  EXPECT_EQ(display_text(ProjectileType::bullet(Faction::Enemy)), "Bullet");
  EXPECT_EQ(display_text(ProjectileType::blast(Faction::Neutral)), "Blast");
  EXPECT_EQ(display_text(ConsumableType::HealthWrench), "HealthWrench");
  EXPECT_EQ(display_text(EffectType::text_effect(TextEffectType::damage_dealt())), "Text");
  EXPECT_EQ(display_text(EffectType{EffectType::Variant::AllyBlastExplosion}), "AllyBlastExplosion");
}

TEST(EnemyStoredText, EveryKindRoundTrips) {
  const char* stored[] = {"Pawn",          "Drone",         "StraferRight", "StraferLeft",
                          "MissileLauncher", "Missile",     "CrustlingRight", "CrustlingLeft",
                          "Ferritharax",   "MechaFerritharax", "MechaSaucetron", "Shelly"};
  // The index is cast straight to the enum, so the list above has to keep the declared order:
  // index 2 is StraferRight. A kind added in the middle shifts all those after it.
  for (std::size_t i = 0; i < std::size(stored); ++i) {
    const auto kind = static_cast<EnemyMobType>(i);
    EXPECT_EQ(enemy_mob_type_text(kind), stored[i]);
    EXPECT_EQ(parse_enemy_mob_type(enemy_mob_type_text(kind)), kind);
  }
}

// Case, surrounding spaces, shortened or lengthened words and names from another family are all
// refused; nothing is trimmed or guessed.
TEST(EnemyStoredText, OnlyTheExactTextIsAccepted) {
  for (const char* bad : {"pawn", "PAWN", " Pawn", "Pawn ", "Paw", "Pawns", "", "Hauler2", "Enemy(Pawn)"}) {
    EXPECT_EQ(parse_enemy_mob_type(bad), std::nullopt) << '"' << bad << '"';
  }
  EXPECT_NE(enemy_mob_type_error("pawn").find("no matching"), std::string::npos);
}

TEST(Kinds, EqualityAndHashingSeeBothLevels) {
  EXPECT_NE(MobType{EnemyMobType::CrustlingRight}, MobType{EnemyMobType::CrustlingLeft});
  // The same index in different families is a different kind.
  EXPECT_NE(MobType{EnemyMobType::Pawn}, MobType{AllyMobType::Hauler2});
  // Here too the first entry of one family is set against an entry of another.
  EXPECT_NE(MobSegmentType{NeutralMobSegmentType::HaulerBack}, MobSegmentType{EnemyMobSegmentType::CrustlingTentacle1});
  EXPECT_NE(ProjectileType::blast(Faction::Enemy), ProjectileType::bullet(Faction::Enemy));
  // The consumable carried inside counts as part of the value, not just the kind of text.
  EXPECT_NE(TextEffectType::consumable_collected(ConsumableType::Money1),
            TextEffectType::consumable_collected(ConsumableType::Money3));

  std::unordered_map<MobType, int> by_kind;
  by_kind[EnemyMobType::CrustlingRight] = 1;
  by_kind[EnemyMobType::CrustlingLeft] = 2;
  by_kind[AllyMobType::Hauler2] = 3;
  // Writes to an existing key, so four assignments leave three entries and the first value, 1,
  // becomes 4.
  by_kind[EnemyMobType::CrustlingRight] = 4;
  EXPECT_EQ(by_kind.size(), 3u);
  EXPECT_EQ(by_kind.at(EnemyMobType::CrustlingRight), 4);

  // The missile is listed twice, so four values make a set of three.
  std::unordered_set<SpawnableType> spawnables{MobType{EnemyMobType::Missile}, ConsumableType::Money3,
                                               ProjectileType::blast(Faction::Ally), MobType{EnemyMobType::Missile}};
  EXPECT_EQ(spawnables.size(), 3u);
  EXPECT_TRUE(spawnables.contains(SpawnableType{MobType{EnemyMobType::Missile}}));
  EXPECT_FALSE(spawnables.contains(SpawnableType{MobType{EnemyMobType::MissileLauncher}}));
}

TEST(Kinds, NameTablesFollowDeclaredOrder) {
  // The tables are indexed by the enum's number, so a name inserted or moved without the same
  // change in the enum would show up here.
  EXPECT_EQ(enemy_mob_type_names[static_cast<int>(EnemyMobType::Shelly)], "Shelly");
  EXPECT_EQ(enemy_mob_segment_type_names[static_cast<int>(EnemyMobSegmentType::MechaSaucetronLeftArm)],
            "MechaSaucetronLeftArm");
  EXPECT_EQ(enemy_mob_segment_type_names[static_cast<int>(EnemyMobSegmentType::FerritharaxRightClaw)],
            "FerritharaxRightClaw");
  EXPECT_EQ(neutral_mob_segment_type_names[static_cast<int>(NeutralMobSegmentType::TutorialHaulerBack)],
            "TutorialHaulerBack");
  EXPECT_EQ(effect_type_names[static_cast<int>(EffectType::Variant::AllyBulletExplosion)], "AllyBulletExplosion");
  // The behaviours are a variant, so its index takes the place of the enum number and the names
  // have to follow the order of the alternatives.
  EXPECT_EQ(spawnable_behavior_names[SpawnableBehavior{behavior::AttractToPlayer{}}.index()], "AttractToPlayer");
  EXPECT_EQ(spawnable_behavior_names[SpawnableBehavior{behavior::MoveToPosition{}}.index()], "MoveToPosition");
}

TEST(InitialMotionDraw, EmptyMotionIsStillAndDrawsNothing) {
  ScriptedRng rng;
  const Velocity v = initial_motion_velocity(InitialMotion{}, rng);
  EXPECT_EQ(v.linvel, glm::vec2(0.0f));
  EXPECT_EQ(v.angvel, 0.0f);
  // Parts that are not set must not use up random numbers, or later draws from the same source
  // would shift.
  EXPECT_EQ(rng.draws, 0);
}

TEST(InitialMotionDraw, BothEndsOfEveryIntervalCanBeDrawn) {
  InitialMotion motion;
  // Three separate ranges with different ends, so a mix-up between x, y and angular would give a
  // wrong number.
  motion.random_linvel = RandomInterval<glm::vec2>{{-100.0f, 50.0f}, {100.0f, 120.0f}};
  motion.random_angvel = RandomInterval<float>{-3.0f, 3.0f};

  ScriptedRng lowest{{kLowest, kLowest, kLowest}};
  Velocity v = initial_motion_velocity(motion, lowest);
  EXPECT_EQ(v.linvel, glm::vec2(-100.0f, 50.0f));
  EXPECT_EQ(v.angvel, -3.0f);
  // One draw for each of x, y and angular, which the scripted sources here rely on.
  EXPECT_EQ(lowest.draws, 3);

  ScriptedRng highest{{kHighest, kHighest, kHighest}};
  v = initial_motion_velocity(motion, highest);
  // The high end itself has to come out, so the interval is closed at both ends and not half-open
  // as with the standard real distribution.
  EXPECT_EQ(v.linvel, glm::vec2(100.0f, 120.0f));
  EXPECT_EQ(v.angvel, 3.0f);

  // Draws come in the order x, y, angular.
  ScriptedRng mixed{{kHighest, kLowest, kHighest}};
  // High, low, high gives x = 100, y = 50 and angular 3. In any other order the low value would
  // land elsewhere.
  v = initial_motion_velocity(motion, mixed);
  EXPECT_EQ(v.linvel, glm::vec2(100.0f, 50.0f));
  EXPECT_EQ(v.angvel, 3.0f);
}

TEST(InitialMotionDraw, EqualEndsAlwaysGiveThatValue) {
  InitialMotion motion;
  motion.random_angvel = RandomInterval<float>{2.0f, 2.0f};
  motion.angvel = 0.5f;
  std::mt19937_64 rng(7);
  // The fixed 0.5 is added to the drawn 2.0. Both are exact in binary, so the sum can be compared
  // for equality.
  for (int i = 0; i < 100; ++i) EXPECT_EQ(initial_motion_velocity(motion, rng).angvel, 2.5f);
}

TEST(InitialMotionDraw, FixedAndRandomPartsAdd) {
  InitialMotion motion;
  motion.linvel = glm::vec2(10.0f, 0.0f);
  // The y ends are equal, so only x varies, between 10 - 1 and 10 + 1.
  motion.random_linvel = RandomInterval<glm::vec2>{{-1.0f, 0.0f}, {1.0f, 0.0f}};
  std::mt19937_64 rng(42);
  // Both start outside the range of 9 to 11, so the first draw replaces them.
  float lowest = 100.0f;
  float highest = -100.0f;
  for (int i = 0; i < 2000; ++i) {
    const Velocity v = initial_motion_velocity(motion, rng);
    ASSERT_GE(v.linvel.x, 9.0f);
    ASSERT_LE(v.linvel.x, 11.0f);
    EXPECT_EQ(v.linvel.y, 0.0f);
    EXPECT_EQ(v.angvel, 0.0f);
    lowest = std::min(lowest, v.linvel.x);
    highest = std::max(highest, v.linvel.x);
  }
  // The draws spread over the whole interval.
  EXPECT_LT(lowest, 9.05f);
  // Each edge strip is 0.05 wide out of 2, so about 50 of the 2000 draws should fall in it. The
  // fixed seed makes the outcome repeatable.
  EXPECT_GT(highest, 10.95f);
}

TEST(InitialMotionCheck, BadIntervalsAreDescribed) {
  // An empty text means that there is no problem.
  EXPECT_EQ(initial_motion_problem(InitialMotion{}), "");
  InitialMotion good;
  good.random_angvel = RandomInterval<float>{-1.0f, 1.0f};
  // Equal ends are allowed, as for x here; only a low end above the high one is a fault.
  good.random_linvel = RandomInterval<glm::vec2>{{-1.0f, 5.0f}, {-1.0f, 6.0f}};
  EXPECT_EQ(initial_motion_problem(good), "");

  struct Case {
    const char* name;
    InitialMotion motion;
    const char* contains;
  };
  // Comparisons with NaN are false, so a test for low above high would let it through. It needs a
  // check of its own, and these rows hold that in place.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each row sets a single member and leaves the others at their defaults, so the text found can
  // only come from that one.
  const Case cases[] = {
      {"angular low above high", {.random_angvel = RandomInterval<float>{1.0f, -1.0f}}, "random_angvel has its low end"},
      {"angular NaN", {.random_angvel = RandomInterval<float>{nan, 1.0f}}, "random_angvel has an end"},
      {"linear x low above high",
       {.random_linvel = RandomInterval<glm::vec2>{{5.0f, 0.0f}, {4.0f, 1.0f}}},
       "random_linvel has its low x"},
      {"linear y low above high",
       {.random_linvel = RandomInterval<glm::vec2>{{0.0f, 2.0f}, {4.0f, 1.0f}}},
       "random_linvel has its low y"},
      {"linear infinite", {.random_linvel = RandomInterval<glm::vec2>{{0.0f, 0.0f}, {inf, 1.0f}}}, "not a finite"},
      {"fixed angular NaN", {.angvel = nan}, "angvel is not a finite number"},
  };
  for (const Case& c : cases) {
    // Looks for a part of the message only, so the rest of the wording may change without breaking
    // the test.
    EXPECT_NE(initial_motion_problem(c.motion).find(c.contains), std::string::npos)
        << c.name << ": " << initial_motion_problem(c.motion);
  }
}

}  // namespace
