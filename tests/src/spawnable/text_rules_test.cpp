// The reading rules of the spawnable texts on small fixtures: what is rejected
// (with the message the game stops with) and what is accepted.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "src/spawnable/data_texts.hpp"

namespace {

using namespace zephyrion::spawnable;
using namespace zephyrion_interface::spawnable;
namespace sb = zephyrion::spawnable::mob::mob_segment::segment_behavior;

// --- fixtures -------------------------------------------------------------

const std::string kAnimation = "animation: (direction: None, frame_duration: 1.0)";
// Kept apart from the other fields so that a rejection case can leave out the colliders, or put a
// broken list in their place, and still reuse the rest.
const std::string kColliders = "colliders: [(dimensions: (1, 1), rotation: 0, position: (0, 0))]";
// The fields a mob record needs, with everything else left to defaults. There is no trailing
// comma, so a case extends it with \", name: value\". It is built from the two strings above,
// which must stay above it because globals in one file are initialised in order of definition.
const std::string kMobFields = "mob_type: Enemy(Pawn), " + kColliders + ", " + kAnimation + ", health: 5, z_level: 1.0";

// Wraps the fields as the single entry of a bare map. The key is separate from the mob_type field,
// so mob_text(kMobFields, \"Enemy(Pawnn)\") spoils the key and leaves the record itself valid.
std::string mob_text(const std::string& fields, const std::string& key = "Enemy(Pawn)") {
  return "{" + key + ": (" + fields + ")}";
}

// The kind is written only into the record; the caller writes the map key and the brackets around
// the fields. A non-empty extra is joined with a comma, so segment_fields(k, \"a: 1\") ends in
// \"behaviors: [], a: 1\", while an empty one adds nothing.
std::string segment_fields(const std::string& kind, const std::string& extra = "") {
  return kAnimation + ", " + kColliders + ", mob_segment_type: " + kind +
         ", collision_damage: 1, health: 2, consumable_drops: Nothing, z_level: 1.0, anchor_point: (0, 0), "
         "behaviors: []" +
         (extra.empty() ? "" : ", " + extra);
}

// Unlike the mobs text, which is a bare map, this map sits inside a record under its field name.
// The entries are passed as one string, so a case can give several, repeat a key or link one entry
// to another.
std::string segments_text(const std::string& entries) { return "(mob_segments: {" + entries + "})"; }

// One complete element, because a sequence with an empty list is rejected. The three behaviour
// lists may be empty, but a case that drops the time is refused.
const std::string kElement =
    "(time: 1.0, spawnable_behaviors: [], mob_behaviors: [], control_behaviors: [])";

// Same shape as the segments text: a record whose one field holds the map.
std::string sequences_text(const std::string& sequences) { return "(sequences: {" + sequences + "})"; }

// A weapon with its projectile data spelled out. It also covers two accepted forms: whole numbers
// such as speed: 10 where fractions are allowed elsewhere, and a range whose start equals its end,
// as in the angle range of 1 to 1.
const std::string kWeapon =
    "(reload_time: 1.0, initial_time: 0.5, fire_mode: Automatic, capacity: 4, projectile_data: (ammunition: "
    "Bullet(Ally), damage: 3, position: Global((1, 2)), speed: 10, direction: 0, despawn_time: 1, count: 2, "
    "spread_pattern: Random((speed_range: (start: 0.5, end: 1.5), angle_range: (start: 1, end: 1))), size: 1, "
    "sound: EnemyFireBlast))";

// A rejection case searches this string for the exact text \"projectile_behaviors: []\" and
// replaces it, so the spelling and spacing of that part must stay in step with the case.
const std::string kProjectileFields =
    "projectile_type: Blast(Ally), spawnable_behaviors: [], projectile_behaviors: [], " + kAnimation +
    ", z_level: 1, collider: (dimensions: (1, 1), rotation: 0, position: (0, 0)), is_solid: false, "
    "bloom_color: Rgba(red: 1, green: 1, blue: 1, alpha: 1)";

// The parts \"GainArmor(1)\" and \"initial_motion: ()\" are search targets of rejection cases
// below, so they must keep this exact spelling. The empty initial motion is itself an accepted
// form: none of its fields is required.
const std::string kConsumableFields =
    "consumable_type: Armor, collider_dimensions: (1, 1), spawnable_behaviors: [], " + kAnimation +
    ", initial_motion: (), consumable_effects: [GainArmor(1)], consumable_behaviors: [ApplyEffectsOnImpact], "
    "speed: (0, 1), acceleration: (1, 1), deceleration: (1, 1), z_level: 1, "
    "bloom_color: Rgba(red: 1, green: 1, blue: 1, alpha: 1)";

// `text` with its first `from` replaced by `to`.
std::string with(std::string text, const std::string& from, const std::string& to) {
  // Only the first match is replaced, and text without a match comes back unchanged. In a
  // rejection case that would hand valid text to the reader, which then shows up as an empty error
  // and stops the test, so a stale search string doesn't go unnoticed.
  const auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// --- the reader of each text, returning its error or "" --------------------

using Reader = std::function<std::string(const std::string&)>;

// The parsers return different result types, which could not share one table. This wrapper drops
// the parsed value and keeps only the error text, giving them all the same signature. The empty
// string stands for success, so a failure has to carry a non-empty message to be seen as one.
template <class F>
Reader reader(F parse) {
  // The parser is captured by value because the returned function is kept in a global and runs
  // long after this call has ended.
  return [parse](const std::string& text) -> std::string {
    auto result = parse(text);
    return result ? std::string() : result.error();
  };
}

// These are initialised before any test runs, but parsing happens only when a test calls them, so
// each call starts from the text it is given.
const Reader kMobs = reader(parse_mobs);
const Reader kSegments = reader(parse_mob_segments);
const Reader kSequences = reader(parse_behavior_sequences);
const Reader kProjectiles = reader(parse_projectiles);
const Reader kConsumables = reader(parse_consumables);

// Each prefix names the resource and its file and ends in \": \"; the line, the column and the
// description follow it. The tests compare these strings exactly, so rewording the loader's
// messages means changing them here too.
const std::string kMobsPrefix = "Failed to parse MobsResource from 'mobs.ron': ";
const std::string kSegmentsPrefix = "Failed to parse MobSegmentsResource from 'mob_segments.ron': ";
const std::string kSequencesPrefix = "Failed to parse BehaviorSequenceResource from 'behavior_sequences.ron': ";
const std::string kProjectilesPrefix = "Failed to parse ProjectileResource from 'projectiles.ron': ";
const std::string kConsumablesPrefix = "Failed to parse ConsumableResource from 'consumables.ron': ";

// One row of the rejection table: which reader gets which text, and the two parts of the message
// that must come back.
struct Rejection {
  // Printed with a failed check, and the only way to tell which row of the table failed.
  const char* name;
  Reader read;
  std::string text;
  // Has to stand at the very start of the error, unlike the description, which is looked for
  // anywhere in it.
  std::string prefix;
  // May be just a part of the message. Several rows stop after the enum's name and leave out the
  // list of expected variants, so those rows survive a new variant being added.
  std::string description;  // the reader's description, after "<line>:<column>: "
};

// The control for the rejection table: the fixtures must be valid as they stand, otherwise a case
// could fail on a broken fixture instead of the fault it puts in. When this test and the table
// fail together, look here first.
TEST(TextRules, FixturesAreAccepted) {
  EXPECT_EQ(kMobs(mob_text(kMobFields)), "");
  EXPECT_EQ(kSegments(segments_text("Neutral(HaulerBack): (" + segment_fields("Neutral(HaulerBack)") + ")")), "");
  EXPECT_EQ(kSequences(sequences_text("Ferritharax: (behaviors: [" + kElement + "])")), "");
  // The weapon fixture is not used on its own, so it is checked inside a mob. The list is wrapped
  // in Some because weapons is an optional field.
  EXPECT_EQ(kMobs(mob_text(kMobFields + ", weapons: Some([" + kWeapon + "])")), "");
  EXPECT_EQ(kProjectiles("{Blast(Ally): (" + kProjectileFields + ")}"), "");
  EXPECT_EQ(kConsumables("{Armor: (" + kConsumableFields + ")}"), "");
}

// Runs a table of faulty texts through the reader that each row names and checks both the file
// prefix and the description. Rows are made by adding a fault to an accepted fixture or by writing
// a record out without a field. To add a rule, add a row with the reader and the prefix of the
// same file.
TEST(TextRules, RejectionsNameTheTextAndTheFault) {
  // A valid segment kind, so that the mob cases using it fail on the missing damping or the
  // unknown joint and not on the kind.
  const std::string tentacle = "Enemy(CrustlingTentacle1)";
  const std::string anchor_to = "mob_segment_anchor_points: Some([(mob_segment_type: ";
  // Builds an anchor point in the form segments use, an optional list inside Some. Mob records
  // take a bare list, which is why the mob cases write theirs out by hand. The child kind is the
  // part that varies: it may have no entry, lead back round a cycle, or be the segment itself.
  const auto anchor = [&](const std::string& child, const std::string& joint = "Revolute") {
    return anchor_to + child + ", position: (0, 1), joint: " + joint + ", target_pos: 0, stiffness: 1, damping: 1)])";
  };
  // Some rows sit right at a limit. 18446744073709551616 is 2 to the power 64, one more than a u64
  // can hold, and 130 opening brackets go past the 128 levels allowed even under a key that would
  // otherwise be skipped. Others fix which fault is reported: with both colliders and z_level
  // absent, colliders is named, and an unknown key with a malformed value still fails on the stray
  // character.
  const Rejection cases[] = {
      // mobs.ron
      {"mob without health", kMobs,
       mob_text("mob_type: Enemy(Pawn), " + kColliders + ", " + kAnimation + ", z_level: 1.0"), kMobsPrefix,
       "Unexpected missing field named `health` in `MobData`"},
      {"mob without colliders and z_level names colliders", kMobs,
       mob_text("mob_type: Enemy(Pawn), " + kAnimation + ", health: 5"), kMobsPrefix,
       "Unexpected missing field named `colliders` in `MobData`"},
      {"collider without rotation", kMobs,
       mob_text("mob_type: Enemy(Pawn), colliders: [(dimensions: (1, 1), position: (0, 0))], " + kAnimation +
                ", health: 5, z_level: 1.0"),
       kMobsPrefix, "Unexpected missing field named `rotation` in `ColliderData`"},
      {"thruster without bloom_color", kMobs,
       mob_text(kMobFields + ", thruster: Some((y_offset: 1.0, " + kAnimation + "))"), kMobsPrefix,
       "Unexpected missing field named `bloom_color` in `ThrusterData`"},
      {"field given twice with equal values", kMobs, mob_text(kMobFields + ", health: 5"), kMobsPrefix,
       "Unexpected duplicate field named `health` in `MobData`"},
      {"unknown key with a malformed value", kMobs, mob_text(kMobFields + ", colour: @"), kMobsPrefix,
       "Unexpected character '@'"},
      {"angular_deceleration not a number", kMobs, mob_text(kMobFields + ", angular_deceleration: fast"),
       kMobsPrefix, "Expected float"},
      {"bare defense interaction", kMobs, mob_text(kMobFields + ", defense_interaction: Damage(15)"), kMobsPrefix,
       "Expected option `Some(...)` or `None`"},
      {"negative defense amount", kMobs, mob_text(kMobFields + ", defense_interaction: Some(Damage(-5))"),
       kMobsPrefix, "Expected integer"},
      {"fractional defense amount", kMobs, mob_text(kMobFields + ", defense_interaction: Some(Damage(2.5))"),
       kMobsPrefix, "Expected integer"},
      {"negative health", kMobs,
       mob_text("mob_type: Enemy(Pawn), " + kColliders + ", " + kAnimation + ", health: -1, z_level: 1.0"),
       kMobsPrefix, "Expected integer"},
      {"fractional collision damage", kMobs, mob_text(kMobFields + ", collision_damage: 2.5"), kMobsPrefix,
       "Expected integer"},
      {"health beyond 64 bits", kMobs,
       mob_text("mob_type: Enemy(Pawn), " + kColliders + ", " + kAnimation +
                ", health: 18446744073709551616, z_level: 1.0"),
       kMobsPrefix, "Integer is out of range for `u64`"},
      {"misspelt inner kind", kMobs, mob_text(kMobFields, "Enemy(Pawnn)"), kMobsPrefix,
       "Unexpected variant named `Pawnn` in enum `EnemyMobType`, expected one of `Pawn`, `Drone`, `StraferRight`, "
       "`StraferLeft`, `MissileLauncher`, `Missile`, `CrustlingRight`, `CrustlingLeft`, `Ferritharax`, "
       "`MechaFerritharax`, `MechaSaucetron`, or `Shelly` instead"},
      {"misspelt family", kMobs, mob_text(kMobFields, "Enemies(Pawn)"), kMobsPrefix,
       "Unexpected variant named `Enemies` in enum `MobType`, expected one of `Enemy`, `Ally`, or `Neutral` instead"},
      {"another record name", kMobs, "{Enemy(Pawn): Mob(" + kMobFields + ")}", kMobsPrefix,
       "Expected record `MobData` but found `Mob`"},
      {"text after the map", kMobs, mob_text(kMobFields) + " {}", kMobsPrefix, "Non-whitespace trailing characters"},
      {"unknown collision sound", kMobs, mob_text(kMobFields + ", collision_sound: Loud"), kMobsPrefix,
       "Unexpected variant named `Loud` in enum `CollisionSoundType`, expected either `Squishy` or `Normal` instead"},
      {"unknown drop list", kMobs, mob_text(kMobFields + ", consumable_drops: Plenty"), kMobsPrefix,
       "Unexpected variant named `Plenty` in enum `DropListType`"},
      {"unknown movement behaviour", kMobs, mob_text(kMobFields + ", spawnable_behaviors: [MoveUp]"), kMobsPrefix,
       "Unexpected variant named `MoveUp` in enum `SpawnableBehavior`"},
      {"unknown mob behaviour", kMobs, mob_text(kMobFields + ", mob_behaviors: [Explode]"), kMobsPrefix,
       "Unexpected variant named `Explode` in enum `MobBehavior`"},
      {"control behaviour with a payload is a list fault", kMobs,
       mob_text(kMobFields + ", control_behaviors: [FerritharaxAttack((angle: 0, stiffness: 1, damping: 1))]"),
       kMobsPrefix, "Expected comma"},
      {"malformed vector", kMobs, mob_text(kMobFields + ", speed: (1, 2, 3)"), kMobsPrefix, "Expected closing `)`"},
      {"duplicate initial motion key", kMobs,
       mob_text(kMobFields + ", initial_motion: (angvel: Some(1.0), angvel: Some(1.0))"), kMobsPrefix,
       "Unexpected duplicate field named `angvel` in `InitialMotion`"},
      {"reversed random interval", kMobs,
       mob_text(kMobFields + ", initial_motion: (random_angvel: Some((1.0, -1.0)))"), kMobsPrefix,
       "Invalid `InitialMotion`: random_angvel has its low end 1 above its high end -1"},
      {"reversed random linear interval", kMobs,
       mob_text(kMobFields + ", initial_motion: (random_linvel: Some(((0, 5), (1, 4))))"), kMobsPrefix,
       "Invalid `InitialMotion`: random_linvel has its low y 5 above its high y 4"},
      {"spawner without period", kMobs,
       mob_text(kMobFields + R"(, mob_spawners: {"a": [(mob_type: Enemy(Pawn), position: Local((0, 0)))]})"),
       kMobsPrefix, "Unexpected missing field named `period` in `MobSpawnerData`"},
      {"spawner with position twice", kMobs,
       mob_text(kMobFields +
                R"(, mob_spawners: {"a": [(mob_type: Enemy(Pawn), position: Local((0, 0)), period: 1, position: Local((0, 0)))]})"),
       kMobsPrefix, "Unexpected duplicate field named `position` in `MobSpawnerData`"},
      {"spawner with a negative period", kMobs,
       mob_text(kMobFields + R"(, mob_spawners: {"a": [(mob_type: Enemy(Pawn), position: Local((0, 0)), period: -1)]})"),
       kMobsPrefix, "Invalid `MobSpawnerData`: period is negative"},
      {"unknown spawn position", kMobs,
       mob_text(kMobFields + R"(, mob_spawners: {"a": [(mob_type: Enemy(Pawn), position: Here((0, 0)), period: 1)]})"),
       kMobsPrefix, "Unexpected variant named `Here` in enum `SpawnPosition`, expected either `Global` or `Local`"},
      {"anchor point without damping", kMobs,
       mob_text(kMobFields + ", mob_segment_anchor_points: [(mob_segment_type: " + tentacle +
                ", position: (0, 1), joint: Revolute, target_pos: 0, stiffness: 1)]"),
       kMobsPrefix, "Unexpected missing field named `damping` in `MobSegmentAnchorPointData`"},
      {"anchor point with another joint", kMobs,
       mob_text(kMobFields + ", mob_segment_anchor_points: [(mob_segment_type: " + tentacle +
                ", position: (0, 1), joint: Prismatic, target_pos: 0, stiffness: 1, damping: 1)]"),
       kMobsPrefix, "Unexpected variant named `Prismatic` in enum `JointType`, expected `Revolute` instead"},
      {"nesting past 128 levels", kMobs, mob_text(kMobFields + ", extra: " + std::string(130, '[') + std::string(130, ']')),
       kMobsPrefix, "Exceeded the nesting limit of 128 levels"},
      // mob_segments.ron
      {"segment without behaviors", kSegments,
       segments_text("Neutral(HaulerBack): (" + kAnimation + ", " + kColliders +
                     ", mob_segment_type: Neutral(HaulerBack), collision_damage: 1, health: 2, consumable_drops: "
                     "Nothing, z_level: 1.0, anchor_point: (0, 0))"),
       kSegmentsPrefix, "Unexpected missing field named `behaviors` in `MobSegmentData`"},
      {"bare segment defense interaction", kSegments,
       segments_text("Neutral(HaulerBack): (" + segment_fields("Neutral(HaulerBack)", "defense_interaction: Heal(10)") +
                     ")"),
       kSegmentsPrefix, "Expected option `Some(...)` or `None`"},
      {"unknown segment kind", kSegments,
       segments_text("Enemy(FerritharaxTail): (" + segment_fields("Enemy(FerritharaxTail)") + ")"), kSegmentsPrefix,
       "Unexpected variant named `FerritharaxTail` in enum `EnemyMobSegmentType`"},
      {"unknown segment behaviour", kSegments,
       segments_text("Neutral(HaulerBack): (" + segment_fields("Neutral(HaulerBack)", "disconnected_behaviors: Some([Fly])") +
                     ")"),
       kSegmentsPrefix, "Unexpected variant named `Fly` in enum `MobSegmentBehavior`"},
      {"random rotation without stiffness", kSegments,
       segments_text("Neutral(HaulerBack): (" +
                     segment_fields("Neutral(HaulerBack)",
                                    "disconnected_behaviors: Some([RandomRotation((low_angle: 0, high_angle: 1, "
                                    "damping: 1))])") +
                     ")"),
       kSegmentsPrefix, "Unexpected missing field named `stiffness` in `RandomRotationData`"},
      {"random rotation with low above high", kSegments,
       segments_text("Neutral(HaulerBack): (" +
                     segment_fields("Neutral(HaulerBack)",
                                    "disconnected_behaviors: Some([RandomRotation((low_angle: 2, high_angle: 1, "
                                    "damping: 1, stiffness: 1))])") +
                     ")"),
       kSegmentsPrefix, "Invalid `RandomRotationData`: low_angle is above high_angle"},
      {"anchor to a kind without an entry", kSegments,
       segments_text("Neutral(HaulerMiddle): (" + segment_fields("Neutral(HaulerMiddle)", anchor("Neutral(HaulerBack)")) +
                     ")"),
       kSegmentsPrefix,
       "Invalid `MobSegmentsResource`: the segment kind Neutral(HaulerBack) hinged to Neutral(HaulerMiddle) has no "
       "entry"},
      {"anchor points in a cycle", kSegments,
       segments_text("Neutral(HaulerMiddle): (" + segment_fields("Neutral(HaulerMiddle)", anchor("Neutral(HaulerBack)")) +
                     "), Neutral(HaulerBack): (" + segment_fields("Neutral(HaulerBack)", anchor("Neutral(HaulerMiddle)")) +
                     ")"),
       kSegmentsPrefix, "lead back to it"},
      {"segment hinged to itself", kSegments,
       segments_text("Neutral(HaulerBack): (" + segment_fields("Neutral(HaulerBack)", anchor("Neutral(HaulerBack)")) +
                     ")"),
       kSegmentsPrefix, "Invalid `MobSegmentsResource`: the anchor points of Neutral(HaulerBack) lead back to it"},
      {"segments text without its field", kSegments, "MobSegmentsResource()", kSegmentsPrefix,
       "Unexpected missing field named `mob_segments` in `MobSegmentsResource`"},
      {"weapon without capacity", kSegments,
       segments_text("Neutral(HaulerBack): (" +
                     segment_fields("Neutral(HaulerBack)",
                                    "weapons: Some([(reload_time: 1, initial_time: 1, fire_mode: Manual)])") +
                     ")"),
       kSegmentsPrefix, "Unexpected missing field named `capacity` in `WeaponData`"},
      // behavior_sequences.ron
      {"sequence without elements", kSequences, sequences_text("Ferritharax: (behaviors: [])"), kSequencesPrefix,
       "Invalid `MobBehaviorSequence`: a sequence needs at least one element"},
      {"negative element time", kSequences,
       sequences_text("Ferritharax: (behaviors: [(time: -1, spawnable_behaviors: [], mob_behaviors: [], "
                      "control_behaviors: [])])"),
       kSequencesPrefix, "Invalid `MobBehaviorSequenceElement`: time is negative"},
      {"infinite element time", kSequences,
       sequences_text("Ferritharax: (behaviors: [(time: inf, spawnable_behaviors: [], mob_behaviors: [], "
                      "control_behaviors: [])])"),
       kSequencesPrefix, "Invalid `MobBehaviorSequenceElement`: time is not a finite number"},
      {"element without time", kSequences,
       sequences_text("Ferritharax: (behaviors: [(spawnable_behaviors: [], mob_behaviors: [], control_behaviors: [])])"),
       kSequencesPrefix, "Unexpected missing field named `time` in `MobBehaviorSequenceElement`"},
      {"sequence kind in another enumeration's form", kSequences,
       sequences_text("Enemy(Ferritharax): (behaviors: [" + kElement + "])"), kSequencesPrefix,
       "Unexpected variant named `Enemy` in enum `MobBehaviorSequenceType`, expected one of `Ferritharax`, "
       "`MechaFerritharax`, or `MechaSaucetron` instead"},
      {"another resource name", kSequences, "Sequences" + sequences_text("Ferritharax: (behaviors: [" + kElement + "])"),
       kSequencesPrefix, "Expected record `BehaviorSequenceResource` but found `Sequences`"},
      {"unknown control behaviour", kSequences,
       sequences_text("Ferritharax: (behaviors: [(time: 1, spawnable_behaviors: [], mob_behaviors: [], "
                      "control_behaviors: [Guard])])"),
       kSequencesPrefix,
       "Unexpected variant named `Guard` in enum `MobSegmentControlBehavior`, expected either "
       "`FerritharaxProtectHead` or `FerritharaxAttack` instead"},
      // projectiles.ron and consumables.ron
      {"projectile without is_solid", kProjectiles,
       "{Blast(Ally): (projectile_type: Blast(Ally), spawnable_behaviors: [], projectile_behaviors: [], " + kAnimation +
           ", z_level: 1, collider: (dimensions: (1, 1), rotation: 0, position: (0, 0)), bloom_color: Rgba(red: 1, "
           "green: 1, blue: 1, alpha: 1))}",
       kProjectilesPrefix, "Unexpected missing field named `is_solid` in `ProjectileData`"},
      {"unknown projectile behaviour", kProjectiles,
       "{Blast(Ally): (" + with(kProjectileFields, "projectile_behaviors: []", "projectile_behaviors: [Bounce]") + ")}",
       kProjectilesPrefix,
       "Unexpected variant named `Bounce` in enum `ProjectileBehavior`"},
      {"unknown faction", kProjectiles, "{Blast(Pirate): (" + kProjectileFields + ")}", kProjectilesPrefix,
       "Unexpected variant named `Pirate` in enum `Faction`, expected one of `Ally`, `Enemy`, or `Neutral` instead"},
      {"consumable without bloom colour", kConsumables,
       "{Armor: (consumable_type: Armor, collider_dimensions: (1, 1), spawnable_behaviors: [], " + kAnimation +
           ", initial_motion: (), consumable_effects: [], consumable_behaviors: [], speed: (0, 1), acceleration: "
           "(1, 1), deceleration: (1, 1), z_level: 1)}",
       kConsumablesPrefix, "Unexpected missing field named `bloom_color` in `ConsumableData`"},
      {"unknown consumable effect", kConsumables,
       "{Armor: (" + with(kConsumableFields, "GainArmor(1)", "GainLife(1)") + ")}", kConsumablesPrefix,
       "Unexpected variant named `GainLife` in enum `ConsumableEffect`"},
      {"unknown consumable kind", kConsumables, "{Money2: (" + kConsumableFields + ")}", kConsumablesPrefix,
       "Unexpected variant named `Money2` in enum `ConsumableType`"},
      {"reversed consumable throw", kConsumables,
       "{Armor: (" +
           with(kConsumableFields, "initial_motion: ()",
                "initial_motion: (random_linvel: Some(((100, 50), (-100, 100))))") +
           ")}",
       kConsumablesPrefix, "Invalid `InitialMotion`: random_linvel has its low x 100 above its high x -100"},
  };
  // The rows are independent of each other: each one parses its own text, and nothing is carried
  // over to the next.
  for (const Rejection& c : cases) {
    const std::string error = c.read(c.text);
    // An accepted text ends the whole test here, so the rows after it are not tried. The two
    // checks below only record a failure and let the loop go on.
    ASSERT_FALSE(error.empty()) << c.name;
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test: the result is 0 or npos.
    EXPECT_EQ(error.rfind(c.prefix, 0), 0u) << c.name << ": " << error;
    // The line and column between prefix and description are not compared here, which leaves the
    // fixtures free to change length; the next test pins an exact position.
    EXPECT_NE(error.find(c.description), std::string::npos) << c.name << ": " << error;
  }
}

// Checks a complete message, with its position, where the table looks only at the two ends.
TEST(TextRules, MessagesCarryLineAndColumn) {
  const std::string text = "{\n  Enemy(Pawn): (\n    " + kMobFields + ",\n    health: 6,\n  ),\n}";
  EXPECT_EQ(kMobs(text), kMobsPrefix + "4:5: Unexpected duplicate field named `health` in `MobData`");
}

// Parses a mob with nothing but the fixture's fields and reads back the others. A field added to
// the fixture would no longer be tested for its default here.
TEST(MobsRules, AbsentFieldsTakeTheirDefaults) {
  const auto mobs = parse_mobs(mob_text(kMobFields));
  ASSERT_TRUE(mobs) << mobs.error();
  // Refers into the parsed result, so it is valid only while mobs is alive.
  const mob::MobData& m = mobs->mobs.at(EnemyMobType::Pawn);
  EXPECT_FALSE(m.can_rotate);
  EXPECT_EQ(m.initial_motion, InitialMotion{});
  EXPECT_FALSE(m.thruster);
  EXPECT_FALSE(m.weapons);
  EXPECT_FALSE(m.behavior_sequence_type);
  EXPECT_FALSE(m.mob_segment_behaviors);
  // Absent optional fields come back empty, not filled with some neutral value, so code that uses
  // them can tell that nothing was given.
  EXPECT_FALSE(m.defense_interaction);
  EXPECT_TRUE(m.spawnable_behaviors.empty() && m.mob_behaviors.empty() && m.control_behaviors.empty());
  // For a mob, anchor points and spawners are plain containers, so absence gives an empty one. The
  // segment record holds the same two as optionals, as the segment test below shows.
  EXPECT_TRUE(m.mob_segment_anchor_points.empty() && m.mob_spawners.empty());
  EXPECT_EQ(m.acceleration, glm::vec2(0.0f));
  EXPECT_EQ(m.collision_damage, 0u);
  EXPECT_EQ(m.collision_sound, zephyrion_interface::audio::CollisionSoundType::Normal);
  EXPECT_EQ(m.consumable_drops, zephyrion_interface::loot::DropListType::Nothing);
  // The one number among these defaults that is not zero.
  EXPECT_EQ(m.density, 1.0f);
}

TEST(MobsRules, AcceptedForms) {
  // Record names, skipped keys, the later of two entries, a record whose kind
  // differs from its key, whole numbers for floats.
  const std::string text =
      "{Enemy(Pawn): MobData(" + kMobFields + "), Enemy(Pawn): MobData(mob_type: Enemy(Drone), " +
      "colliders: [ColliderData(dimensions: (1, 2), rotation: 0, position: (0, 0))], " + kAnimation +
      ", health: 7, z_level: 3, angular_deceleration: 9.5, unknown_key: [1, (2, 3), {\"x\": Some(y)}], "
      "thruster: Some(ThrusterData(y_offset: 2, " + kAnimation +
      ", bloom_color: Rgba(red: 2.8, green: 1.2, blue: 0, alpha: 1))), spawnable_behaviors: "
      "[MoveToPosition((0,175)), RotateToTarget(Some((1, 2)))], initial_motion: InitialMotion(linvel: Some((1, 2)), "
      "skipped: 3),)}";
  // The map has two entries under the same key. They differ in health, z_level and mob_type, so
  // the checks below show which one was kept.
  const auto mobs = parse_mobs(text);
  ASSERT_TRUE(mobs) << mobs.error();
  // Two entries in the text and one in the map: the repeated key replaces the earlier record,
  // whereas a repeated field inside a record is an error.
  ASSERT_EQ(mobs->mobs.size(), 1u);
  const mob::MobData& m = mobs->mobs.at(EnemyMobType::Pawn);
  // The entry is found under Pawn although its record says Drone. The reader keeps both as written
  // and does not compare them, so code that needs the kind must choose which of the two to use.
  EXPECT_EQ(m.mob_type, MobType{EnemyMobType::Drone});
  // 7 comes from the second entry; the first one has the fixture's 5.
  EXPECT_EQ(m.health, 7u);
  EXPECT_EQ(m.z_level, 3.0f);
  EXPECT_EQ(m.angular_deceleration, 9.5f);
  EXPECT_EQ(m.colliders.at(0).dimensions, glm::vec2(1.0f, 2.0f));
  // Colour channels above 1 are kept as given: 2.8 and 1.2 come back without being clamped.
  EXPECT_EQ(m.thruster->bloom_color, (RgbaColor{2.8f, 1.2f, 0.0f, 1.0f}));
  // The list keeps the order of the text. A position is written with double brackets, the
  // variant's and the vector's, while the rotation target is optional and so needs Some around its
  // vector.
  EXPECT_EQ(m.spawnable_behaviors,
            (std::vector<SpawnableBehavior>{behavior::MoveToPosition{{0.0f, 175.0f}},
                                            behavior::RotateToTarget{glm::vec2(1.0f, 2.0f)}}));
  // An unknown key is skipped inside a nested record too, and the field before it is still read.
  EXPECT_EQ(m.initial_motion.linvel, glm::vec2(1.0f, 2.0f));
}

// HaulerBack is given twice and HaulerMiddle hangs from it. That link is valid because its target
// has an entry and does not lead back to HaulerMiddle.
TEST(SegmentRules, DefaultsAndAcceptedForms) {
  // `None` and an absent optional field mean the same; `behaviors: []` is valid;
  // the keys of a motor record come in any order; the later entry of a key wins.
  const std::string text = segments_text(
      "Neutral(HaulerBack): MobSegmentData(" + segment_fields("Neutral(HaulerBack)") + "), " +
      "Neutral(HaulerBack): MobSegmentData(" +
      segment_fields("Neutral(HaulerBack)",
                     "defense_interaction: None, unknown: (1, 2), disconnected_behaviors: "
                     "Some([RandomRotation((stiffness: 4, damping: 3, high_angle: 2, low_angle: 1)), "
                     "FerritharaxAttack((angle: 0.5, stiffness: 6, damping: 7)), SpawnMob(\"missile\"), "
                     "DisableWeapons])") +
      "), Neutral(HaulerMiddle): (" +
      segment_fields("Neutral(HaulerMiddle)",
                     "mob_segment_anchor_points: Some([MobSegmentAnchorPointData(mob_segment_type: "
                     "Neutral(HaulerBack), position: (0, 42), joint: Revolute, target_pos: 0, stiffness: 10, "
                     "damping: 10)])") +
      ")");
  const auto segments = parse_mob_segments(text);
  ASSERT_TRUE(segments) << segments.error();
  // Three entries in the text, but two kinds, since HaulerBack appears twice.
  ASSERT_EQ(segments->mob_segments.size(), 2u);
  const auto& back = segments->mob_segments.at(NeutralMobSegmentType::HaulerBack);
  // Here the text says None outright, while the fields checked on the next line are simply not
  // there; both give an empty optional.
  EXPECT_FALSE(back.defense_interaction);
  EXPECT_FALSE(back.mob_segment_anchor_points || back.mob_spawners || back.weapons);
  EXPECT_TRUE(back.behaviors.empty());
  EXPECT_EQ(back.density, 1.0f);
  EXPECT_EQ(back.collision_sound, zephyrion_interface::audio::CollisionSoundType::Normal);
  using B = mob::mob_segment::MobSegmentBehavior;
  // The values are all different so that a swapped field would show. The text gives stiffness 4,
  // damping 3, high 2, low 1, and the record holds 1, 2, 3, 4 in its own order; likewise stiffness
  // 6 and damping 7 come back as 7, 6. Only the later HaulerBack entry has this list, so finding
  // it also shows that the later one won.
  EXPECT_EQ(*back.disconnected_behaviors,
            (std::vector<B>{sb::RandomRotation{{1.0f, 2.0f, 3.0f, 4.0f}}, sb::FerritharaxAttack{{0.5f, 7.0f, 6.0f}},
                            sb::SpawnMob{"missile"}, sb::DisableWeapons{}}));
}

// The first entry for MechaSaucetron has one element and an unknown key, the second has two
// elements. The different lengths tell which entry was kept.
TEST(SequenceRules, AcceptedForms) {
  const auto sequences = parse_behavior_sequences(
      "BehaviorSequenceResource(sequences: {MechaSaucetron: MobBehaviorSequence(behaviors: ["
      "MobBehaviorSequenceElement(time: 10, spawnable_behaviors: [], mob_behaviors: [], control_behaviors: [], "
      "note: \"skipped\")]), MechaSaucetron: (behaviors: [" +
      kElement + ", (time: 0, spawnable_behaviors: [MoveToPosition((175, 150))], mob_behaviors: [SpawnMob(\"x\")], "
      "control_behaviors: [FerritharaxAttack, FerritharaxProtectHead])])})");
  ASSERT_TRUE(sequences) << sequences.error();
  const auto& elements =
      sequences->sequences.at(behavior_sequence::MobBehaviorSequenceType::MechaSaucetron).behaviors;
  ASSERT_EQ(elements.size(), 2u);  // the later entry of the key
  // Zero is the lowest time allowed; the rejection table refuses a negative one and an infinite
  // one.
  EXPECT_EQ(elements[1].time, 0.0f);
  // Control behaviours are bare names in a sequence. The same FerritharaxAttack takes a payload in
  // a segment's own behaviour list, where it is a different type.
  EXPECT_EQ(elements[1].control_behaviors.size(), 2u);

  // The smallest valid sequence, with a single element and a whole number for its time.
  const auto single = parse_behavior_sequences(sequences_text(
      "Ferritharax: (behaviors: [(time: 10, spawnable_behaviors: [], mob_behaviors: [], control_behaviors: [])])"));
  ASSERT_TRUE(single) << single.error();
  EXPECT_EQ(single->sequences.at(behavior_sequence::MobBehaviorSequenceType::Ferritharax).behaviors.at(0).time, 10.0f);
}

// A mob text can be valid by itself and still name a segment kind that the segment text lacks.
// Only the load sees both, so this rule is tested there and not through the single readers. The
// load reports failure by throwing, where the readers return their error.
TEST(LoadRules, MobsMustNameSegmentsThatExist) {
  // Starting from the built-in texts means that only the texts replaced below can cause the
  // failure.
  SpawnableTexts texts = built_in_spawnable_texts();
  const std::string mobs = mob_text(kMobFields + ", mob_segment_anchor_points: [(mob_segment_type: "
                                    "Enemy(CrustlingTentacle1), position: (0, 1), joint: Revolute, target_pos: 0, "
                                    "stiffness: 1, damping: 1)]");
  // Valid on its own, but its only entry is HaulerBack, so the tentacle that the mob hangs on has
  // nothing to refer to.
  const std::string segments = segments_text("Neutral(HaulerBack): (" + segment_fields("Neutral(HaulerBack)") + ")");
  // The replacements are named locals, so they outlive the load whether the fields copy them or
  // only refer to them.
  texts.mobs = mobs;
  texts.mob_segments = segments;
  try {
    (void)load_spawnable_data(texts);
    // Reached only when nothing was thrown. It records a failure and returns, so the catch below
    // does not hide it.
    FAIL() << "accepted a mob hinged to a missing segment kind";
  } catch (const std::runtime_error& e) {
    // The whole message is compared. It has no line and column, because the fault lies between two
    // texts and not at one place in either.
    EXPECT_EQ(std::string(e.what()),
              kMobsPrefix +
                  "the segment kind Enemy(CrustlingTentacle1) hinged to the mob Enemy(Pawn) has no entry in "
                  "'mob_segments.ron'");
  }

  // The first text that fails stops the load with its own message.
  texts = built_in_spawnable_texts();
  // The words after the closing bracket are the intended fault. The other texts have been put back
  // to the built-in ones, otherwise the mob from the first half would fail again.
  const std::string broken = "(sequences: {})  trailing";
  texts.behavior_sequences = broken;
  try {
    (void)load_spawnable_data(texts);
    FAIL() << "accepted trailing text";
  } catch (const std::runtime_error& e) {
    // Only the start is compared: what matters here is that the error names the sequences file,
    // while the wording of such faults belongs to the table above.
    EXPECT_EQ(std::string(e.what()).rfind(kSequencesPrefix, 0), 0u) << e.what();
  }
}

}  // namespace

namespace {

// Works on data built by hand, without any text, and checks how the parsed form becomes the one
// used in play: each period in seconds turns into a timer, while group names, kinds and positions
// carry over.
TEST(MobSpawners, RunTimeFormKeepsGroupsAndOrder) {
  using zephyrion::spawnable::mob::MobSpawnerData;
  using zephyrion_interface::weapon::SpawnPosition;
  zephyrion::spawnable::mob::MobSpawnerMap map;
  // Two spawners in one group, differing in kind, period and position, so that a changed order
  // inside the group would show.
  map["mobs-left"] = {MobSpawnerData{EnemyMobType::Pawn, 7.0f, SpawnPosition::global({-400.0f, 500.0f})},
                      MobSpawnerData{EnemyMobType::Drone, 5.0f, SpawnPosition::global({-200.0f, 500.0f})}};
  // A period of zero is a legal value, since the reader refuses only negative ones; it is followed
  // to its timer in the last check.
  map["missile"] = {MobSpawnerData{EnemyMobType::Missile, 0.0f, SpawnPosition::local({0.0f, -70.0f})}};
  const auto spawners = zephyrion::spawnable::mob::make_mob_spawners(map);
  ASSERT_EQ(spawners.size(), 2u);
  const auto& left = spawners.at("mobs-left");
  ASSERT_EQ(left.size(), 2u);
  // The second spawner is the one examined, because its index proves that the order of the list
  // was kept.
  EXPECT_EQ(left[1].mob_type, MobType{EnemyMobType::Drone});
  EXPECT_EQ(left[1].position, SpawnPosition::global({-200.0f, 500.0f}));
  // Repeating, so the timer starts over by itself after each period instead of stopping after the
  // first.
  EXPECT_EQ(left[1].timer.mode(), engine::time::TimerMode::Repeating);
  EXPECT_EQ(left[1].timer.duration(), std::chrono::seconds(5));
  // The timer starts with nothing elapsed, so a full period of 5 s lies ahead of it.
  EXPECT_EQ(left[1].timer.elapsed(), engine::time::Duration::zero());
  // The zero period stays zero and is not raised to some minimum, so code that ticks these timers
  // must cope with a duration of zero.
  EXPECT_EQ(spawners.at("missile")[0].timer.duration(), engine::time::Duration::zero());
}

}  // namespace
