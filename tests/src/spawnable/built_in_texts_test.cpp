// The built-in spawnable texts: counts, keys and spot values chosen where a
// transcription slip would show.
#include <algorithm>
#include <numeric>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "src/spawnable/data_texts.hpp"

namespace {

using namespace zephyrion::spawnable;
using namespace zephyrion_interface::spawnable;
using zephyrion_interface::loot::DropListType;
using zephyrion_interface::animation::AnimationDirection;
using zephyrion_interface::animation::PingPongDirection;
using zephyrion_interface::audio::CollisionSoundType;
using zephyrion_interface::weapon::ArcPatternData;
using zephyrion_interface::weapon::RandomPatternData;
using zephyrion_interface::weapon::SpawnPosition;
namespace mb = zephyrion::spawnable::mob::mob_behavior;
namespace sb = zephyrion::spawnable::mob::mob_segment::segment_behavior;
using zephyrion::spawnable::mob::MobSegmentControlBehavior;

// Loads the built-in texts on the first call and keeps the result for the whole run, so the tests
// share one parse and see the same records. The reference is const; a test that needs an altered
// record has to copy it, as the tentacle and weapon comparisons do.
const SpawnableData& data() {
  static const SpawnableData loaded = load_spawnable_data();
  return loaded;
}
// at() throws for an absent key, so a lost record fails the test that asks for it instead of
// handing out a default one.
const mob::MobData& mob_of(MobType type) { return data().mobs.mobs.at(type); }
// Wraps an enemy kind into the general key type. Neutral segments have no such helper and are
// looked up in the map directly.
const mob::mob_segment::MobSegmentData& segment_of(EnemyMobSegmentType type) {
  return data().mob_segments.mob_segments.at(MobSegmentType{type});
}

// The totals catch a record dropped or added, which the key loops can't: they visit just what was
// loaded. Each record also stores its own type beside the map key, and the loops check that the
// two agree, so a pasted record with its old type left in shows up.
TEST(BuiltInTexts, CountsAndKeys) {
  EXPECT_EQ(data().behavior_sequences.sequences.size(), 3u);
  EXPECT_EQ(data().mobs.mobs.size(), 17u);
  EXPECT_EQ(data().mob_segments.mob_segments.size(), 27u);
  EXPECT_EQ(data().projectiles.projectiles.size(), 6u);
  EXPECT_EQ(data().consumables.consumables.size(), 5u);
  for (const auto& [key, record] : data().mobs.mobs) EXPECT_EQ(record.mob_type, key) << data_text(key);
  for (const auto& [key, record] : data().mob_segments.mob_segments) {
    EXPECT_EQ(record.mob_segment_type, key) << data_text(key);
  }
  for (const auto& [key, record] : data().projectiles.projectiles) EXPECT_EQ(record.projectile_type, key);
  for (const auto& [key, record] : data().consumables.consumables) EXPECT_EQ(record.consumable_type, key);
}

TEST(MobsText, ScalarSpotValues) {
  // One expected record per row, covering the values that differ between mobs; values common to
  // the listed mobs are checked in the loop instead. Floats are compared exactly, which works as
  // long as the text and the literal round to the same float. An absent defence (nullopt) is
  // distinct from damage(0), which the tutorial drone has.
  struct Row {
    MobType type;
    std::uint64_t health, collision_damage;
    std::optional<DefenseInteraction> defense;
    DropListType drops;
    float z_level, density;
    bool can_rotate;
  };
  const Row rows[] = {
      {EnemyMobType::MechaSaucetron, 2400, 20, std::nullopt, DropListType::Boss, 5.0f, 3.8f, false},
      {EnemyMobType::MechaFerritharax, 1800, 20, std::nullopt, DropListType::Boss, 5.0f, 3.5f, false},
      {EnemyMobType::Ferritharax, 1200, 20, std::nullopt, DropListType::Boss, 5.0f, 2.7f, false},
      {EnemyMobType::CrustlingLeft, 40, 20, DefenseInteraction::damage(15), DropListType::Standard, 5.0f, 1.0f, false},
      {EnemyMobType::Drone, 30, 12, DefenseInteraction::damage(8), DropListType::Standard, 5.0f, 1.0f, false},
      {EnemyMobType::Shelly, 50, 8, DefenseInteraction::damage(8), DropListType::Standard, 5.0f, 1.0f, true},
      {AllyMobType::TutorialHauler2, 80, 0, std::nullopt, DropListType::Nothing, 6.0f, 1.0f, false},
      {EnemyMobType::MissileLauncher, 50, 6, DefenseInteraction::damage(15), DropListType::Standard, 5.0f, 1.0f, false},
      {EnemyMobType::StraferRight, 20, 10, DefenseInteraction::damage(12), DropListType::Standard, 5.0f, 1.0f, false},
      {NeutralMobType::MoneyAsteroid, 50, 7, std::nullopt, DropListType::MoneyAsteroid, 4.0f, 1.0f, true},
      {NeutralMobType::TutorialDrone, 15, 0, DefenseInteraction::damage(0), DropListType::Nothing, 5.0f, 1.0f, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(data_text(row.type));
    const mob::MobData& m = mob_of(row.type);
    EXPECT_EQ(m.health, row.health);
    EXPECT_EQ(m.collision_damage, row.collision_damage);
    EXPECT_EQ(m.defense_interaction, row.defense);
    EXPECT_EQ(m.consumable_drops, row.drops);
    EXPECT_EQ(m.z_level, row.z_level);
    EXPECT_EQ(m.density, row.density);
    EXPECT_EQ(m.can_rotate, row.can_rotate);
    EXPECT_EQ(m.collision_sound, CollisionSoundType::Normal);
    // Holds for the three bosses in the rows too: their control behaviours come from the elements
    // of their sequence, not from the mob record.
    EXPECT_TRUE(m.control_behaviors.empty());
    EXPECT_EQ(m.angular_deceleration, 0.0f);
  }
}

TEST(MobsText, OnlyTheBossesFollowSequencesAndOnlyTheMissileTurns) {
  int sequenced = 0;
  for (const auto& [key, m] : data().mobs.mobs) {
    if (m.behavior_sequence_type) ++sequenced;
    // A sequence names control behaviours, and those are keys into the mob's segment behaviour
    // map. One without the other would have nothing to work with, so both are set or neither is.
    EXPECT_EQ(m.behavior_sequence_type.has_value(), m.mob_segment_behaviors.has_value()) << data_text(key);
    // The missile is exempt here and has its turning speed of 1.8 checked below. The asteroid is
    // exempt from the next check in the same way, for its random spin.
    if (key != MobType{EnemyMobType::Missile}) {
      EXPECT_EQ(m.angular_speed, 0.0f) << data_text(key);
    }
    if (key != MobType{NeutralMobType::MoneyAsteroid}) {
      EXPECT_EQ(m.initial_motion, InitialMotion{}) << data_text(key);
    }
  }
  EXPECT_EQ(sequenced, 3);
  EXPECT_EQ(mob_of(EnemyMobType::MechaFerritharax).behavior_sequence_type,
            behavior_sequence::MobBehaviorSequenceType::MechaFerritharax);

  const mob::MobData& missile = mob_of(EnemyMobType::Missile);
  EXPECT_EQ(missile.angular_acceleration, 0.5f);
  EXPECT_EQ(missile.angular_speed, 1.8f);
  EXPECT_EQ(missile.acceleration, glm::vec2(12.0f, 2.0f));
  EXPECT_EQ(missile.consumable_drops, DropListType::Nothing);
  EXPECT_EQ(missile.animation.direction, AnimationDirection::forward());
  EXPECT_EQ(missile.animation.frame_duration, 0.1f);
  ASSERT_TRUE(missile.thruster);
  EXPECT_EQ(missile.thruster->y_offset, 9.0f);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ((missile.thruster->bloom_color), (RgbaColor{2.8f, 1.2f, 0.0f, 1.0f}));
  ASSERT_EQ(missile.spawnable_behaviors.size(), 2u);
  EXPECT_EQ(missile.spawnable_behaviors[0], SpawnableBehavior{behavior::RotateToTarget{}});
  EXPECT_EQ(missile.mob_behaviors.front(), mob::MobBehavior{mb::ExplodeOnImpact{}});

  const InitialMotion& asteroid = mob_of(NeutralMobType::MoneyAsteroid).initial_motion;
  EXPECT_EQ(asteroid.random_angvel, (RandomInterval<float>{-1.0f, 1.0f}));
  // Each optional counts as true when it holds a value, so one expectation covers three fields.
  // The asteroid starts with a random spin between -1 and 1 and no set velocity.
  EXPECT_FALSE(asteroid.angvel || asteroid.linvel || asteroid.random_linvel);
}

TEST(MobsText, MovementShapesAndLooks) {
  const mob::MobData& saucetron = mob_of(EnemyMobType::MechaSaucetron);
  EXPECT_EQ(saucetron.speed, glm::vec2(80.0f, 80.0f));
  ASSERT_EQ(saucetron.colliders.size(), 1u);
  EXPECT_EQ(saucetron.colliders[0].position, glm::vec2(0.0f, -5.0f));
  EXPECT_FALSE(saucetron.thruster);

  const mob::MobData& ferritharax = mob_of(EnemyMobType::Ferritharax);
  EXPECT_EQ(ferritharax.acceleration, glm::vec2(3.6f, 3.6f));
  EXPECT_EQ(ferritharax.speed, glm::vec2(60.0f, 60.0f));
  EXPECT_EQ(ferritharax.animation.direction, AnimationDirection::ping_pong_towards(PingPongDirection::Forward));

  const mob::MobData& crustling = mob_of(EnemyMobType::CrustlingRight);
  EXPECT_EQ(crustling.speed, glm::vec2(80.0f, 45.0f));
  ASSERT_EQ(crustling.colliders.size(), 2u);
  EXPECT_EQ(crustling.colliders[0].dimensions, glm::vec2(12.0f, 2.0f));
  EXPECT_EQ(crustling.colliders[1].dimensions, glm::vec2(6.0f, 8.0f));
  EXPECT_EQ(crustling.colliders[1].position, glm::vec2(0.0f, 0.0f));

  const mob::MobData& tutorial_hauler = mob_of(AllyMobType::TutorialHauler2);
  EXPECT_EQ(tutorial_hauler.acceleration, glm::vec2(0.0f, 3.0f));
  EXPECT_EQ(tutorial_hauler.speed, glm::vec2(0.0f, 100.0f));
  EXPECT_EQ(tutorial_hauler.animation.direction, AnimationDirection::none());
  EXPECT_EQ(tutorial_hauler.colliders[0].dimensions, glm::vec2(5.25f, 3.75f));
  EXPECT_EQ(tutorial_hauler.thruster->y_offset, 7.0f);

  EXPECT_EQ(mob_of(EnemyMobType::MissileLauncher).colliders[0].dimensions, glm::vec2(7.5f, 10.5f));
  EXPECT_EQ(mob_of(EnemyMobType::MissileLauncher).thruster->y_offset, 13.0f);
  EXPECT_EQ(mob_of(EnemyMobType::Pawn).speed, glm::vec2(0.0f, 85.0f));
  EXPECT_EQ(mob_of(EnemyMobType::Drone).thruster->animation.frame_duration, 0.15f);
  EXPECT_EQ(mob_of(NeutralMobType::TutorialDrone).colliders[0].dimensions, glm::vec2(5.5f, 6.5f));
}

TEST(MobsText, BehaviourListsKeepTheirOrder) {
  using B = SpawnableBehavior;
  // The crustling and the strafer hold the same three behaviours in a different order: the
  // crustling changes direction before moving left, the strafer after. Vector equality respects
  // order, so swapping two entries in the text fails.
  EXPECT_EQ(mob_of(EnemyMobType::CrustlingLeft).spawnable_behaviors,
            (std::vector<B>{behavior::MoveDown{}, behavior::ChangeHorizontalDirectionOnImpact{}, behavior::MoveLeft{}}));
  EXPECT_EQ(mob_of(EnemyMobType::StraferLeft).spawnable_behaviors,
            (std::vector<B>{behavior::MoveDown{}, behavior::MoveLeft{}, behavior::ChangeHorizontalDirectionOnImpact{}}));
  EXPECT_EQ(mob_of(NeutralMobType::MoneyAsteroid).spawnable_behaviors, (std::vector<B>{behavior::MoveDown{}}));
  // A boss record starts with empty lists because the elements of its sequence bring both the
  // movement and the mob behaviours, as the sequence test below shows.
  EXPECT_TRUE(mob_of(EnemyMobType::MechaSaucetron).spawnable_behaviors.empty());
  EXPECT_TRUE(mob_of(EnemyMobType::MechaSaucetron).mob_behaviors.empty());

  using M = mob::MobBehavior;
  // The drone deals damage before it receives any, the pawn receives first. The tutorial drone
  // deals none at all, in line with its collision damage of 0.
  EXPECT_EQ(mob_of(EnemyMobType::Drone).mob_behaviors,
            (std::vector<M>{mb::DealDamageToPlayerOnImpact{}, mb::ReceiveDamageOnImpact{}, mb::DieAtZeroHealth{}}));
  EXPECT_EQ(mob_of(EnemyMobType::Pawn).mob_behaviors,
            (std::vector<M>{mb::ReceiveDamageOnImpact{}, mb::DealDamageToPlayerOnImpact{}, mb::DieAtZeroHealth{}}));
  EXPECT_EQ(mob_of(NeutralMobType::TutorialDrone).mob_behaviors,
            (std::vector<M>{mb::ReceiveDamageOnImpact{}, mb::DieAtZeroHealth{}}));
  // The name is a key into this mob's mob_spawners, looked up in the next test; the two have to
  // match in the text.
  EXPECT_EQ(mob_of(EnemyMobType::MissileLauncher).mob_behaviors.back(), M{mb::SpawnMob{"missile"}});
}

TEST(MobsText, SegmentsSpawnersAndBossPostures) {
  const mob::MobData& crustling = mob_of(EnemyMobType::CrustlingLeft);
  ASSERT_EQ(crustling.mob_segment_anchor_points.size(), 3u);
  EXPECT_EQ(crustling.mob_segment_anchor_points[2].mob_segment_type,
            MobSegmentType{EnemyMobSegmentType::CrustlingTentacle3});
  EXPECT_EQ(crustling.mob_segment_anchor_points[2].position, glm::vec2(20.0f, -25.0f));
  EXPECT_EQ(crustling.mob_segment_anchor_points[0].stiffness, 30.0f);

  const auto& hauler = mob_of(AllyMobType::Hauler3).mob_segment_anchor_points;
  // A three-part hauler is a chain: Hauler3 anchors the middle, and the middle's own record
  // anchors the back. Hauler2 goes straight to the back, so its first anchor differs.
  ASSERT_EQ(hauler.size(), 1u);
  EXPECT_EQ(hauler[0].mob_segment_type, MobSegmentType{NeutralMobSegmentType::HaulerMiddle});
  EXPECT_EQ(hauler[0].position, glm::vec2(0.0f, 28.0f));
  EXPECT_EQ(mob_of(AllyMobType::Hauler2).mob_segment_anchor_points[0].mob_segment_type,
            MobSegmentType{NeutralMobSegmentType::HaulerBack});

  const auto& body = mob_of(EnemyMobType::Ferritharax).mob_segment_anchor_points.at(0);
  EXPECT_EQ(body.mob_segment_type, MobSegmentType{EnemyMobSegmentType::FerritharaxBody});
  EXPECT_EQ(body.position, glm::vec2(0.0f, 60.0f));
  EXPECT_EQ(body.damping, 50.0f);
  EXPECT_EQ(mob_of(EnemyMobType::MechaSaucetron).mob_segment_anchor_points.at(0).stiffness, 500.0f);

  const auto& launcher = mob_of(EnemyMobType::MissileLauncher).mob_spawners.at("missile");
  ASSERT_EQ(launcher.size(), 1u);
  EXPECT_EQ(launcher[0].mob_type, MobType{EnemyMobType::Missile});
  EXPECT_EQ(launcher[0].position, SpawnPosition::local({0.0f, -70.0f}));
  EXPECT_EQ(launcher[0].period, 4.0f);

  // One name can hold several spawners; this one holds two. Their positions are global, while the
  // launcher's missile position is local.
  const auto& right = mob_of(EnemyMobType::MechaFerritharax).mob_spawners.at("mobs-right");
  ASSERT_EQ(right.size(), 2u);
  EXPECT_EQ(right[0].mob_type, MobType{EnemyMobType::Pawn});
  EXPECT_EQ(right[0].position, SpawnPosition::global({400.0f, 500.0f}));
  EXPECT_EQ(right[1].period, 5.0f);
  EXPECT_EQ(mob_of(EnemyMobType::Ferritharax).mob_spawners.at("mobs-left")[1].position,
            SpawnPosition::global({-200.0f, 500.0f}));

  // Postures: every list opens with the three contact behaviours; the motor
  // values follow the boss.
  const auto& postures = *mob_of(EnemyMobType::Ferritharax).mob_segment_behaviors;
  const auto& protect = postures.at(MobSegmentControlBehavior::FerritharaxProtectHead);
  const auto& attack = postures.at(MobSegmentControlBehavior::FerritharaxAttack);
  // Seven keys: one body plus a left and a right shoulder, arm and claw, 1 + 3 * 2. A segment left
  // out of a posture would get nothing from it.
  EXPECT_EQ(protect.size(), 7u);
  EXPECT_EQ(attack.size(), 7u);
  // Three entries are the contact behaviours alone: the body has no motor in this posture.
  EXPECT_EQ(protect.at(EnemyMobSegmentType::FerritharaxBody).size(), 3u);
  const auto& left_arm = protect.at(EnemyMobSegmentType::FerritharaxLeftArm);
  // Three contact behaviours, one motor and one spawner make five. The attack list of the right
  // arm below has four, because it launches no missiles.
  ASSERT_EQ(left_arm.size(), 5u);
  EXPECT_EQ(left_arm[0], mob::mob_segment::MobSegmentBehavior{sb::DealDamageToPlayerOnImpact{}});
  EXPECT_EQ(left_arm[3], (mob::mob_segment::MobSegmentBehavior{sb::FerritharaxProtectHead{{0.5f, 50.0f, 50.0f}}}));
  EXPECT_EQ(left_arm[4], mob::mob_segment::MobSegmentBehavior{sb::SpawnMob{"missile"}});
  // Index 3 is the motor in the lists that have one. The first value differs by segment, 0.5 for
  // the left arm, 1.0 for the right claw and -0.15 for the right shoulder, while the last two stay
  // at 50; for the saucetron's claw below they are 300.
  EXPECT_EQ(protect.at(EnemyMobSegmentType::FerritharaxRightClaw)[3],
            (mob::mob_segment::MobSegmentBehavior{sb::FerritharaxProtectHead{{1.0f, 50.0f, 50.0f}}}));
  EXPECT_EQ(protect.at(EnemyMobSegmentType::FerritharaxRightShoulder)[3],
            (mob::mob_segment::MobSegmentBehavior{sb::FerritharaxProtectHead{{-0.15f, 50.0f, 50.0f}}}));
  EXPECT_EQ(attack.at(EnemyMobSegmentType::FerritharaxRightArm),
            (std::vector<mob::mob_segment::MobSegmentBehavior>{
                sb::DealDamageToPlayerOnImpact{}, sb::ReceiveDamageOnImpact{}, sb::DieAtZeroHealth{},
                sb::FerritharaxAttack{{0.0f, 50.0f, 50.0f}}}));
  // The saucetron uses the same posture names as Ferritharax; the map belongs to the mob, so one
  // control behaviour leads to different lists and segment kinds for each boss.
  const auto& saucetron = *mob_of(EnemyMobType::MechaSaucetron).mob_segment_behaviors;
  EXPECT_EQ(saucetron.at(MobSegmentControlBehavior::FerritharaxProtectHead)
                .at(EnemyMobSegmentType::MechaSaucetronLeftClaw)[3],
            (mob::mob_segment::MobSegmentBehavior{sb::FerritharaxProtectHead{{-1.0f, 300.0f, 300.0f}}}));
}

TEST(MobsText, Weapons) {
  // Having no weapons is an empty optional, not an empty list.
  EXPECT_FALSE(mob_of(EnemyMobType::Drone).weapons);
  EXPECT_FALSE(mob_of(EnemyMobType::MechaSaucetron).weapons);

  const auto& pawn = *mob_of(EnemyMobType::Pawn).weapons;
  ASSERT_EQ(pawn.size(), 1u);
  EXPECT_EQ(pawn[0].reload_time, 3.0f);
  EXPECT_EQ(pawn[0].initial_time, 1.0f);
  EXPECT_EQ(pawn[0].capacity, 2u);
  EXPECT_EQ(pawn[0].fire_mode, zephyrion_interface::weapon::FireMode::Automatic);
  const auto& shot = pawn[0].projectile_data;
  EXPECT_EQ(shot.ammunition, ProjectileType::blast(Faction::Enemy));
  EXPECT_EQ(shot.damage, 10u);
  EXPECT_EQ(shot.count, 2u);
  EXPECT_EQ(shot.position, SpawnPosition::local({0.0f, -40.0f}));
  EXPECT_EQ(shot.speed, 400.0f);
  // Directions are radians counter-clockwise from the positive x axis with y up: 4.71239 is three
  // quarters of a turn, straight down, which agrees with the spawn position at (0, -40).
  EXPECT_EQ(shot.direction, 4.71239f);
  EXPECT_EQ(shot.despawn_time, 2.5f);
  EXPECT_EQ(shot.spread_pattern,
            zephyrion_interface::weapon::SpreadPattern{(ArcPatternData{{0.5f, 1.0f}, 1.5708f, 3.14159f})});
  EXPECT_EQ(shot.sound, zephyrion_interface::audio::SoundEffectKind::EnemyFireBlast);
  EXPECT_EQ(shot.size, 1.0f);

  const auto& strafer = mob_of(EnemyMobType::StraferLeft).weapons->at(0);
  EXPECT_EQ(strafer.capacity, 1u);
  EXPECT_EQ(strafer.projectile_data.damage, 8u);
  EXPECT_EQ(strafer.projectile_data.despawn_time, 1.0f);
  EXPECT_EQ(strafer.projectile_data.count, 1u);

  // Shelly: eight weapons staggered by 0.2 s, each pointing away from the centre.
  const auto& shelly = *mob_of(EnemyMobType::Shelly).weapons;
  ASSERT_EQ(shelly.size(), 8u);
  for (std::size_t i = 0; i < shelly.size(); ++i) {
    // Weapon 0 starts at 1.0 s and weapon 7 at 1.0 + 7 * 0.2 = 2.4 s. The product can carry
    // rounding that the text's decimal doesn't, so this comparison allows a few units in the last
    // place; the values below are plain literals and compare exactly.
    EXPECT_FLOAT_EQ(shelly[i].initial_time, 1.0f + 0.2f * static_cast<float>(i)) << i;
    EXPECT_EQ(shelly[i].reload_time, 1.6f) << i;
    EXPECT_EQ(shelly[i].projectile_data.ammunition, ProjectileType::bullet(Faction::Enemy)) << i;
    EXPECT_EQ(shelly[i].projectile_data.despawn_time, 0.3f) << i;
    EXPECT_EQ(shelly[i].projectile_data.spread_pattern,
              zephyrion_interface::weapon::SpreadPattern{(RandomPatternData{{0.75f, 1.25f}, {0.9f, 1.1f}})});
  }
  // Position and direction have to agree. Weapon 2 at (-40, 0) points along pi. Weapon 7 sits at
  // the same distance of 40 but at 315 degrees: 40 * cos 45 = 28.28427 on both axes, with y
  // negative, and 5.49779 in radians.
  EXPECT_EQ(shelly[2].projectile_data.position, SpawnPosition::local({-40.0f, 0.0f}));
  EXPECT_EQ(shelly[2].projectile_data.direction, 3.14159f);
  EXPECT_EQ(shelly[6].projectile_data.direction, 0.0f);
  EXPECT_EQ(shelly[7].projectile_data.position, SpawnPosition::local({28.28427f, -28.28427f}));
  EXPECT_EQ(shelly[7].projectile_data.direction, 5.49779f);
}

TEST(MobSegmentsText, ScalarSpotValues) {
  // The boxes field is the number of colliders, which catches a dropped or doubled box without
  // listing the shapes. A few shapes are checked in the next test, and left ones are compared with
  // right ones further down.
  struct Row {
    MobSegmentType type;
    std::uint64_t health, collision_damage;
    float density, z_level;
    glm::vec2 anchor_point;
    DropListType drops;
    std::size_t boxes;
  };
  // Levels differ by as little as 0.1, so a slip in one decimal would put a segment on the wrong
  // side of its neighbour. The Ferritharax mob is at 5.0 with its body at 4.9, right arm at 5.2
  // and left claw at 5.3, while the MechaFerritharax body is at 5.1, above its mob's 5.0.
  const Row rows[] = {
      {NeutralMobSegmentType::TutorialHaulerBack, 60, 0, 1.0f, 5.0f, {0, -30}, DropListType::Nothing, 1},
      {NeutralMobSegmentType::HaulerMiddle, 60, 6, 1.0f, 5.0f, {0, -30}, DropListType::Standard, 1},
      {EnemyMobSegmentType::CrustlingTentacle2, 35, 0, 1.0f, 4.9f, {0, 40}, DropListType::Standard, 1},
      {EnemyMobSegmentType::FerritharaxBody, 450, 10, 2.3f, 4.9f, {0, -51}, DropListType::Standard, 1},
      {EnemyMobSegmentType::FerritharaxRightArm, 650, 10, 2.3f, 5.2f, {-28, 80}, DropListType::Standard, 3},
      {EnemyMobSegmentType::FerritharaxLeftClaw, 700, 10, 2.3f, 5.3f, {-42, -23}, DropListType::Standard, 2},
      {EnemyMobSegmentType::MechaFerritharaxBody, 725, 10, 3.3f, 5.1f, {0, -51}, DropListType::Standard, 2},
      {EnemyMobSegmentType::MechaFerritharaxLeftShoulder, 725, 10, 3.3f, 5.0f, {75, 48}, DropListType::Standard, 2},
      {EnemyMobSegmentType::MechaFerritharaxRightClaw, 1100, 10, 3.3f, 5.3f, {50, 0}, DropListType::Standard, 5},
      {EnemyMobSegmentType::MechaSaucetronLeftArm, 1450, 10, 3.6f, 5.1f, {28, 80}, DropListType::Standard, 3},
      {EnemyMobSegmentType::MechaSaucetronRightClaw, 1500, 10, 3.6f, 5.3f, {50, 0}, DropListType::Standard, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(data_text(row.type));
    const auto& s = data().mob_segments.mob_segments.at(row.type);
    EXPECT_EQ(s.health, row.health);
    EXPECT_EQ(s.collision_damage, row.collision_damage);
    EXPECT_EQ(s.density, row.density);
    EXPECT_EQ(s.z_level, row.z_level);
    EXPECT_EQ(s.anchor_point, row.anchor_point);
    EXPECT_EQ(s.consumable_drops, row.drops);
    EXPECT_EQ(s.colliders.size(), row.boxes);
  }
}

TEST(MobSegmentsText, KindsAndLists) {
  const auto& segments = data().mob_segments.mob_segments;
  const auto& tutorial_back = segments.at(NeutralMobSegmentType::TutorialHaulerBack);
  EXPECT_EQ(tutorial_back.defense_interaction, DefenseInteraction::heal(10));
  EXPECT_EQ(tutorial_back.behaviors.size(), 2u);
  EXPECT_EQ(tutorial_back.collision_sound, CollisionSoundType::Normal);
  EXPECT_FALSE(tutorial_back.mob_segment_anchor_points || tutorial_back.disconnected_behaviors ||
               tutorial_back.mob_spawners || tutorial_back.weapons);

  const auto& middle = segments.at(NeutralMobSegmentType::HaulerMiddle);
  ASSERT_TRUE(middle.mob_segment_anchor_points);
  EXPECT_EQ(middle.mob_segment_anchor_points->at(0).mob_segment_type,
            MobSegmentType{NeutralMobSegmentType::HaulerBack});
  EXPECT_EQ(middle.mob_segment_anchor_points->at(0).position, glm::vec2(0.0f, 42.0f));
  EXPECT_EQ(middle.colliders[0].dimensions, glm::vec2(5.25f, 8.25f));

  // The three tentacles are identical but for their kinds.
  auto tentacle = [&](EnemyMobSegmentType t) {
    // Copies the record, so setting the kind to CrustlingTentacle1 leaves the shared data as it
    // was.
    auto s = segments.at(t);
    s.mob_segment_type = EnemyMobSegmentType::CrustlingTentacle1;
    return s;
  };
  const auto one = tentacle(EnemyMobSegmentType::CrustlingTentacle1);
  // Boxes, behaviours and anchor are compared with the first tentacle, so a value changed in just
  // one or two of the three records is caught, though not what the value is; health and the other
  // scalars of the second tentacle are checked in the table above.
  for (auto t : {EnemyMobSegmentType::CrustlingTentacle2, EnemyMobSegmentType::CrustlingTentacle3}) {
    const auto other = tentacle(t);
    EXPECT_EQ(other.colliders, one.colliders);
    EXPECT_EQ(other.behaviors, one.behaviors);
    EXPECT_EQ(other.anchor_point, one.anchor_point);
    EXPECT_EQ(other.collision_sound, CollisionSoundType::Squishy);
  }
  // Crustlings follow no sequence, so their tentacles carry their behaviour list in their own
  // record, ending with the rotation.
  EXPECT_EQ(one.behaviors.back(), (mob::mob_segment::MobSegmentBehavior{
                                      sb::RandomRotation{{-3.0f, 3.0f, 30.0f, 30.0f}}}));

  const auto& body = segment_of(EnemyMobSegmentType::FerritharaxBody);
  EXPECT_EQ(body.animation.direction, AnimationDirection::ping_pong_towards(PingPongDirection::Forward));
  EXPECT_EQ(body.animation.frame_duration, 0.25f);
  ASSERT_EQ(body.mob_segment_anchor_points->size(), 2u);
  EXPECT_EQ(body.mob_segment_anchor_points->at(1).mob_segment_type,
            MobSegmentType{EnemyMobSegmentType::FerritharaxLeftShoulder});
  EXPECT_EQ(body.mob_segment_anchor_points->at(1).position, glm::vec2(-72.0f, -5.0f));
  EXPECT_EQ(segment_of(EnemyMobSegmentType::MechaSaucetronBody).mob_segment_anchor_points->at(0).position,
            glm::vec2(90.0f, 10.0f));
  EXPECT_EQ(segment_of(EnemyMobSegmentType::MechaSaucetronBody).colliders[1].position, glm::vec2(0.0f, -7.0f));
  EXPECT_EQ(segment_of(EnemyMobSegmentType::FerritharaxRightShoulder).animation.direction, AnimationDirection::none());
  // This shoulder gets its behaviours from the posture lists of the mob it hangs from, so its own
  // record holds none.
  EXPECT_TRUE(segment_of(EnemyMobSegmentType::FerritharaxRightShoulder).behaviors.empty());
  // Collider rotations are radians: -0.261799 is -15 degrees, and the claw's -0.174533 is -10
  // degrees.
  EXPECT_EQ(segment_of(EnemyMobSegmentType::MechaFerritharaxRightShoulder).colliders[1].rotation, -0.261799f);
  EXPECT_EQ(segment_of(EnemyMobSegmentType::MechaFerritharaxRightClaw).colliders[2],
            (ColliderData{{8.0f, 2.0f}, -0.174533f, {-8.0f, -13.0f}}));
  EXPECT_EQ(segment_of(EnemyMobSegmentType::FerritharaxRightArm).mob_segment_anchor_points->at(0).position,
            glm::vec2(-30.0f, -75.0f));
  EXPECT_EQ(segment_of(EnemyMobSegmentType::MechaSaucetronRightArm).mob_segment_anchor_points->at(0).position,
            glm::vec2(-48.0f, -62.0f));
}

TEST(MobSegmentsText, Arms) {
  const auto& ferritharax = segment_of(EnemyMobSegmentType::FerritharaxRightArm);
  // This arm has no weapon, so its disconnected list has nothing to switch off; the
  // MechaFerritharax arm has one, and its list ends with DisableWeapons.
  EXPECT_FALSE(ferritharax.weapons);
  EXPECT_EQ(ferritharax.disconnected_behaviors->size(), 3u);
  EXPECT_EQ(ferritharax.mob_spawners->at("missile").at(0).period, 5.0f);
  EXPECT_EQ(ferritharax.mob_spawners->at("missile").at(0).position, SpawnPosition::local({30.0f, -90.0f}));

  const auto& mecha = segment_of(EnemyMobSegmentType::MechaFerritharaxRightArm);
  EXPECT_EQ(mecha.disconnected_behaviors->back(), mob::mob_segment::MobSegmentBehavior{sb::DisableWeapons{}});
  EXPECT_EQ(mecha.mob_spawners->at("missile").at(0).period, 7.0f);
  const auto& mecha_weapon = mecha.weapons->at(0);
  EXPECT_EQ(mecha_weapon.reload_time, 1.0f);
  EXPECT_EQ(mecha_weapon.initial_time, 3.0f);
  EXPECT_EQ(mecha_weapon.capacity, 3u);
  EXPECT_EQ(mecha_weapon.projectile_data.ammunition, ProjectileType::bullet(Faction::Enemy));
  EXPECT_EQ(mecha_weapon.projectile_data.count, 3u);
  EXPECT_EQ(mecha_weapon.projectile_data.damage, 5u);
  EXPECT_EQ(mecha_weapon.projectile_data.despawn_time, 0.8f);
  EXPECT_TRUE(std::holds_alternative<ArcPatternData>(mecha_weapon.projectile_data.spread_pattern));

  const auto& saucetron = segment_of(EnemyMobSegmentType::MechaSaucetronRightArm);
  EXPECT_EQ(saucetron.mob_spawners->at("missile").at(0).period, 5.5f);
  const auto& saucetron_weapon = saucetron.weapons->at(0);
  EXPECT_EQ(saucetron_weapon.capacity, 6u);
  EXPECT_EQ(saucetron_weapon.projectile_data.count, 6u);
  EXPECT_EQ(saucetron_weapon.projectile_data.ammunition, ProjectileType::blast(Faction::Enemy));
  EXPECT_EQ(saucetron_weapon.projectile_data.position, SpawnPosition::local({25.0f, -70.0f}));
  // 4.45059 is 255 degrees: 15 degrees to the left of straight down, which is 270.
  EXPECT_EQ(saucetron_weapon.projectile_data.direction, 4.45059f);
  EXPECT_TRUE(std::holds_alternative<RandomPatternData>(saucetron_weapon.projectile_data.spread_pattern));
}

// Every left segment mirrors its right counterpart.
TEST(MobSegmentsText, LeftSegmentsMirrorTheRightOnes) {
  // Nine pairs, right kind first: shoulder, arm and claw for three bosses. The bodies have no left
  // or right counterpart and are not listed.
  const std::pair<EnemyMobSegmentType, EnemyMobSegmentType> pairs[] = {
      {EnemyMobSegmentType::FerritharaxRightShoulder, EnemyMobSegmentType::FerritharaxLeftShoulder},
      {EnemyMobSegmentType::FerritharaxRightArm, EnemyMobSegmentType::FerritharaxLeftArm},
      {EnemyMobSegmentType::FerritharaxRightClaw, EnemyMobSegmentType::FerritharaxLeftClaw},
      {EnemyMobSegmentType::MechaFerritharaxRightShoulder, EnemyMobSegmentType::MechaFerritharaxLeftShoulder},
      {EnemyMobSegmentType::MechaFerritharaxRightArm, EnemyMobSegmentType::MechaFerritharaxLeftArm},
      {EnemyMobSegmentType::MechaFerritharaxRightClaw, EnemyMobSegmentType::MechaFerritharaxLeftClaw},
      {EnemyMobSegmentType::MechaSaucetronRightShoulder, EnemyMobSegmentType::MechaSaucetronLeftShoulder},
      {EnemyMobSegmentType::MechaSaucetronRightArm, EnemyMobSegmentType::MechaSaucetronLeftArm},
      {EnemyMobSegmentType::MechaSaucetronRightClaw, EnemyMobSegmentType::MechaSaucetronLeftClaw},
  };
  // Mirroring is a change of sign in x alone. An x of 0 turns into -0, which still compares equal
  // to 0, so central points pass.
  const auto flip = [](glm::vec2 v) { return glm::vec2(-v.x, v.y); };
  const auto as_left = [](const MobSegmentType& right) {
    // std::get throws for a neutral kind, so the anchors compared here must name enemy segments.
    // Adding 1 turns, for example, a right claw into the left claw; inserting a kind between the
    // two would break this test.
    const auto kind = std::get<EnemyMobSegmentType>(right.kind);
    // In the declared order every left kind follows its right kind.
    return MobSegmentType{static_cast<EnemyMobSegmentType>(static_cast<int>(kind) + 1)};
  };
  for (const auto& [right_kind, left_kind] : pairs) {
    SCOPED_TRACE(data_text(MobSegmentType{left_kind}));
    const auto& right = segment_of(right_kind);
    const auto& left = segment_of(left_kind);
    EXPECT_EQ(left.health, right.health);
    EXPECT_EQ(left.z_level, right.z_level);
    EXPECT_EQ(left.density, right.density);
    EXPECT_EQ(left.behaviors, right.behaviors);
    EXPECT_EQ(left.disconnected_behaviors, right.disconnected_behaviors);
    EXPECT_EQ(left.anchor_point, flip(right.anchor_point));
    // The loop indexes both lists by the right one's length, so unequal sizes must stop the test
    // here.
    ASSERT_EQ(left.colliders.size(), right.colliders.size());
    for (std::size_t i = 0; i < right.colliders.size(); ++i) {
      EXPECT_EQ(left.colliders[i].dimensions, right.colliders[i].dimensions) << i;
      EXPECT_EQ(left.colliders[i].position, flip(right.colliders[i].position)) << i;
      // Mirroring reverses the sense of a turn, so -15 degrees becomes 15.
      EXPECT_EQ(left.colliders[i].rotation, -right.colliders[i].rotation) << i;
    }
    // After this both sides have anchors or neither, so checking the right one alone is enough
    // before reading the left. The same holds for spawners and weapons below.
    ASSERT_EQ(left.mob_segment_anchor_points.has_value(), right.mob_segment_anchor_points.has_value());
    if (right.mob_segment_anchor_points) {
      const auto& r = right.mob_segment_anchor_points->at(0);
      const auto& l = left.mob_segment_anchor_points->at(0);
      EXPECT_EQ(l.mob_segment_type, as_left(r.mob_segment_type));
      EXPECT_EQ(l.position, flip(r.position));
      EXPECT_EQ(l.stiffness, r.stiffness);
      EXPECT_EQ(l.damping, r.damping);
    }
    ASSERT_EQ(left.mob_spawners.has_value(), right.mob_spawners.has_value());
    if (right.mob_spawners) {
      const auto& l = left.mob_spawners->at("missile").at(0);
      EXPECT_EQ(l.position, SpawnPosition::local({-30.0f, -90.0f}));
      EXPECT_EQ(l.period, right.mob_spawners->at("missile").at(0).period);
    }
    ASSERT_EQ(left.weapons.has_value(), right.weapons.has_value());
    if (right.weapons) {
      // A copy, in which the two side-dependent values are replaced; the comparison then covers
      // the rest of the weapon at once.
      auto expected = right.weapons->at(0);
      expected.projectile_data.position = SpawnPosition::local({-25.0f, -70.0f});
      // Mirrored across the vertical, an angle a becomes pi - a, plus a full turn: 3.14159 -
      // 4.45059 + 6.28319 = 4.97419, that is 285 degrees against 255. A computed number could
      // differ from the text in the last bit, and the comparison below is exact.
      expected.projectile_data.direction = 4.97419f;
      EXPECT_EQ(left.weapons->at(0), expected);
    }
  }
}

TEST(BehaviorSequencesText, FourElementsWithTheBossTimes) {
  using behavior_sequence::MobBehaviorSequenceType;
  const std::pair<MobBehaviorSequenceType, float> attack_times[] = {
      {MobBehaviorSequenceType::Ferritharax, 10.0f},
      {MobBehaviorSequenceType::MechaFerritharax, 8.0f},
      {MobBehaviorSequenceType::MechaSaucetron, 7.0f},
  };
  for (const auto& [type, attack] : attack_times) {
    const auto& elements = data().behavior_sequences.sequences.at(type).behaviors;
    ASSERT_EQ(elements.size(), 4u);
    EXPECT_EQ(elements[0].time, attack);
    EXPECT_EQ(elements[1].time, 20.0f);
    EXPECT_EQ(elements[2].time, attack);
    EXPECT_EQ(elements[3].time, 20.0f);
    // Starting from 0.0f keeps the sum a float; an integer 0 would cut off fractions at each step.
    // The times are whole numbers, so the exact comparison holds: for Ferritharax 10 + 20 + 10 +
    // 20 = 60 = 2 * 10 + 40.
    const float cycle = std::accumulate(elements.begin(), elements.end(), 0.0f,
                                        [](float sum, const auto& e) { return sum + e.time; });
    EXPECT_EQ(cycle, 2.0f * attack + 40.0f);

    EXPECT_EQ(elements[0].spawnable_behaviors,
              (std::vector<SpawnableBehavior>{behavior::MoveToPosition{{0.0f, 175.0f}}}));
    EXPECT_EQ(elements[1].spawnable_behaviors,
              (std::vector<SpawnableBehavior>{behavior::MoveToPosition{{175.0f, 150.0f}}}));
    EXPECT_EQ(elements[3].spawnable_behaviors,
              (std::vector<SpawnableBehavior>{behavior::MoveToPosition{{-175.0f, 150.0f}}}));
    EXPECT_EQ(elements[0].mob_behaviors.size(), 3u);
    // The boss heads right, to x 175, in the element that calls "mobs-left", and left in the one
    // that calls "mobs-right". Both names must exist in its mob_spawners.
    EXPECT_EQ(elements[1].mob_behaviors.back(), mob::MobBehavior{mb::SpawnMob{"mobs-left"}});
    EXPECT_EQ(elements[3].mob_behaviors.back(), mob::MobBehavior{mb::SpawnMob{"mobs-right"}});
    EXPECT_EQ(elements[2].control_behaviors,
              std::vector<MobSegmentControlBehavior>{MobSegmentControlBehavior::FerritharaxAttack});
    EXPECT_EQ(elements[3].control_behaviors,
              std::vector<MobSegmentControlBehavior>{MobSegmentControlBehavior::FerritharaxProtectHead});
  }
}

TEST(ProjectilesText, SpotValues) {
  const auto& projectiles = data().projectiles.projectiles;
  namespace pb = projectile::projectile_behavior;
  // Solidity and behaviours go together: this blast is not solid and acts on intersection, the
  // neutral bullet is solid and acts on contact. The order differs as well, since the blast
  // explodes first and the bullet deals its damage first.
  const auto& ally_blast = projectiles.at(ProjectileType::blast(Faction::Ally));
  EXPECT_EQ(ally_blast.z_level, 19.0f);
  EXPECT_FALSE(ally_blast.is_solid);
  EXPECT_EQ(ally_blast.projectile_behaviors,
            (std::vector<projectile::ProjectileBehavior>{pb::ExplodeOnIntersection{}, pb::DealDamageOnIntersection{}}));
  EXPECT_EQ(ally_blast.bloom_color, (RgbaColor{2.0f, 2.0f, 2.0f, 1.0f}));

  const auto& neutral_bullet = projectiles.at(ProjectileType::bullet(Faction::Neutral));
  EXPECT_EQ(neutral_bullet.z_level, 20.0f);
  EXPECT_TRUE(neutral_bullet.is_solid);
  EXPECT_EQ(neutral_bullet.projectile_behaviors,
            (std::vector<projectile::ProjectileBehavior>{pb::DealDamageOnContact{}, pb::ExplodeOnContact{}}));
  EXPECT_EQ(neutral_bullet.bloom_color, (RgbaColor{1.0f, 1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(projectiles.at(ProjectileType::bullet(Faction::Ally)).z_level, 19.0f);
  // These hold for the six projectiles alike, so a new kind with a larger box or an animation
  // would have to change this loop.
  for (const auto& [key, p] : projectiles) {
    EXPECT_TRUE(p.spawnable_behaviors.empty());
    EXPECT_EQ(p.collider, (ColliderData{{2.0f, 2.0f}, 0.0f, {0.0f, 0.0f}}));
    EXPECT_EQ(p.animation.direction, AnimationDirection::none());
  }
}

TEST(ConsumablesText, SpotValues) {
  const auto& consumables = data().consumables.consumables;
  using E = consumable::ConsumableEffect;
  const auto& money1 = consumables.at(ConsumableType::Money1);
  EXPECT_EQ(money1.collider_dimensions, glm::vec2(1.5f, 1.5f));
  EXPECT_EQ(money1.consumable_effects, (std::vector<E>{{E::Variant::GainMoney, 1}}));
  // The interval is given by its two corners: x from -120 to 120, y from 50 to 120. y stays
  // positive, so money first flies upwards.
  EXPECT_EQ(money1.initial_motion.random_linvel, (RandomInterval<glm::vec2>{{-120.0f, 50.0f}, {120.0f, 120.0f}}));
  EXPECT_EQ(money1.initial_motion.random_angvel, (RandomInterval<float>{-5.0f, 5.0f}));

  // Each effect pairs a variant with an amount. Money1 gives 1 and Money3 gives 3, so a swap of
  // the two amounts would show.
  EXPECT_EQ(consumables.at(ConsumableType::HealthWrench).consumable_effects,
            (std::vector<E>{{E::Variant::GainHealth, 20}}));
  EXPECT_EQ(consumables.at(ConsumableType::Money3).consumable_effects, (std::vector<E>{{E::Variant::GainMoney, 3}}));
  EXPECT_EQ(consumables.at(ConsumableType::Armor).consumable_effects, (std::vector<E>{{E::Variant::GainArmor, 1}}));
  EXPECT_EQ(consumables.at(ConsumableType::GainProjectiles).collider_dimensions, glm::vec2(1.5f, 1.5f));
  EXPECT_EQ(consumables.at(ConsumableType::Armor).initial_motion.random_linvel,
            (RandomInterval<glm::vec2>{{-100.0f, 50.0f}, {100.0f, 100.0f}}));

  for (const auto& [key, c] : consumables) {
    SCOPED_TRACE(display_text(key));
    EXPECT_EQ(c.spawnable_behaviors, (std::vector<SpawnableBehavior>{behavior::BrakeHorizontal{}, behavior::MoveDown{},
                                                                      behavior::AttractToPlayer{}}));
    EXPECT_EQ(c.consumable_behaviors,
              std::vector<consumable::ConsumableBehavior>{consumable::ConsumableBehavior::ApplyEffectsOnImpact});
    EXPECT_EQ(c.speed, glm::vec2(0.0f, 120.0f));
    EXPECT_EQ(c.acceleration, glm::vec2(8.0f, 8.0f));
    EXPECT_EQ(c.deceleration, glm::vec2(5.0f, 5.0f));
    EXPECT_EQ(c.z_level, 15.0f);
    EXPECT_EQ(c.bloom_color, (RgbaColor{0.6f, 0.6f, 0.6f, 1.0f}));
    // The starting motion comes from the random intervals alone; a fixed velocity beside them
    // would make two sources for one value.
    EXPECT_FALSE(c.initial_motion.linvel || c.initial_motion.angvel);
  }
}

}  // namespace
