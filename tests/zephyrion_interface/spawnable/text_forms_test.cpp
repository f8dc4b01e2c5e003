// The text forms of the spawnable kinds and records, as other data texts
// (formations, characters, abilities, effects) read them.
#include <string>

#include <gtest/gtest.h>

#include "engine/ron/reader.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace {

using namespace zephyrion_interface::spawnable;

// A text that fails to parse records a non-fatal failure naming the text and the reader's message,
// then yields a default T. The comparison in the caller therefore still runs and the test goes on,
// which requires T to be default constructible.
template <class T>
T read_ok(const std::string& text) {
  auto result = engine::ron::from_str<T>(text);
  EXPECT_TRUE(result) << text << ": " << (result ? "" : result.error().message());
  return result ? *result : T{};
}

// Turns the outcome into plain text so that a rejected form can be compared by its description. A
// text that parses gives "accepted", which makes an unexpected success show up as a readable
// mismatch.
template <class T>
std::string read_error(const std::string& text) {
  auto result = engine::ron::from_str<T>(text);
  return result ? std::string("accepted") : result.error().description();
}

TEST(TextForms, SpawnableKinds) {
  EXPECT_EQ(read_ok<SpawnableType>("Mob(Enemy(Pawn))"), SpawnableType{MobType{EnemyMobType::Pawn}});
  EXPECT_EQ(read_ok<SpawnableType>("Mob(Neutral(MoneyAsteroid))"), SpawnableType{MobType{NeutralMobType::MoneyAsteroid}});
  EXPECT_EQ(read_ok<SpawnableType>("Consumable(Money3)"), SpawnableType{ConsumableType::Money3});
  EXPECT_EQ(read_ok<SpawnableType>("Item(EnhancedPlating)"), SpawnableType{ItemType::EnhancedPlating});
  EXPECT_EQ(read_ok<SpawnableType>("Projectile(Bullet(Neutral))"), SpawnableType{ProjectileType::bullet(Faction::Neutral)});
  EXPECT_EQ(read_ok<SpawnableType>("MobSegment(Enemy(MechaSaucetronLeftArm))"),
            SpawnableType{MobSegmentType{EnemyMobSegmentType::MechaSaucetronLeftArm}});
  EXPECT_EQ(read_ok<SpawnableType>("Effect(Text(ConsumableCollected(Money3)))"),
            SpawnableType{EffectType::text_effect(TextEffectType::consumable_collected(ConsumableType::Money3))});
  EXPECT_EQ(read_ok<SpawnableType>("Effect(BarrierGlow)"), SpawnableType{EffectType{EffectType::Variant::BarrierGlow}});
  EXPECT_EQ(read_ok<MobType>("Ally(TutorialHauler2)"), MobType{AllyMobType::TutorialHauler2});

  // Pawn is a valid name under Enemy but not here: the inner name is looked up in the enum chosen
  // by the outer variant, and the error names that inner enum.
  EXPECT_EQ(read_error<SpawnableType>("Mob(Ally(Pawn))"),
            "Unexpected variant named `Pawn` in enum `AllyMobType`, expected one of `Hauler2`, `Hauler3`, or "
            "`TutorialHauler2` instead");
  // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
  // list of permitted variants that follows is left unchecked.
  EXPECT_EQ(read_error<SpawnableType>("Pickup(Money3)").rfind("Unexpected variant named `Pickup` in enum `SpawnableType`", 0),
            0u);
  EXPECT_EQ(read_error<MobType>("Enemy"), "Expected opening `(` for the payload of variant `Enemy`");
  EXPECT_EQ(read_error<MobSegmentType>("Neutral(HaulerFront)").rfind(
                "Unexpected variant named `HaulerFront` in enum `NeutralMobSegmentType`", 0),
            0u);
}

TEST(TextForms, MovementBehavioursAndRecords) {
  // The doubled parentheses are needed: the outer pair holds the variant's payload and the inner
  // pair is the vector itself. Whole numbers are accepted for floats, and so is a comma after the
  // last element.
  EXPECT_EQ(read_ok<std::vector<SpawnableBehavior>>("[MoveToPosition((0,175)), RotateToTarget(None), MoveDown,]"),
            (std::vector<SpawnableBehavior>{behavior::MoveToPosition{{0.0f, 175.0f}}, behavior::RotateToTarget{},
                                            behavior::MoveDown{}}));
  EXPECT_TRUE(read_ok<std::vector<SpawnableBehavior>>("[]").empty());
  // An optional payload must be spelled as Some or None; a bare value is not wrapped implicitly.
  EXPECT_EQ(read_error<SpawnableBehavior>("RotateToTarget((1, 2))"), "Expected option `Some(...)` or `None`");
  EXPECT_EQ(read_error<SpawnableBehavior>("MoveToPosition(0, 175)"), "Expected opening `(`");

  // The unknown field is skipped without an error, and linvel and random_angvel, which are not
  // mentioned, end up empty just like angvel with its explicit None.
  const InitialMotion motion =
      read_ok<InitialMotion>("InitialMotion(random_linvel: Some(((-100, 50), (100, 100))), unknown: 1, angvel: None)");
  EXPECT_EQ(motion.random_linvel, (RandomInterval<glm::vec2>{{-100.0f, 50.0f}, {100.0f, 100.0f}}));
  EXPECT_FALSE(motion.angvel || motion.linvel || motion.random_angvel);
  EXPECT_EQ(read_ok<InitialMotion>("()"), InitialMotion{});

  EXPECT_EQ(read_ok<DefenseInteraction>("Heal(10)"), DefenseInteraction::heal(10));
  // This is 2^64 - 1, the largest value that fits; the next integer up must be reported as out of
  // range instead of wrapping to 0.
  EXPECT_EQ(read_ok<DefenseInteraction>("Damage(18446744073709551615)"),
            DefenseInteraction::damage(18446744073709551615ull));
  EXPECT_EQ(read_error<DefenseInteraction>("Damage(18446744073709551616)"), "Integer is out of range for `u64`");
  EXPECT_EQ(read_ok<RgbaColor>("Rgba(red: 2.8, green: 1.2, blue: 0, alpha: 1)"), (RgbaColor{2.8f, 1.2f, 0.0f, 1.0f}));
  EXPECT_EQ(read_error<RgbaColor>("Rgba(red: 1, green: 1, blue: 1)"),
            "Unexpected missing field named `alpha` in `Rgba`");
}

TEST(TextForms, ProjectileBehaviours) {
  EXPECT_EQ(read_ok<std::vector<ProjectileBehavior>>("[ExplodeOnContact, TimedDespawn(despawn_time: 2.5)]"),
            (std::vector<ProjectileBehavior>{projectile_behavior::ExplodeOnContact{},
                                             projectile_behavior::TimedDespawn{2.5f}}));
  // The named fields sit directly inside the variant's own parentheses, so an extra pair around
  // them is refused. The wording of that refusal is left open.
  EXPECT_NE(read_error<ProjectileBehavior>("TimedDespawn((despawn_time: 2.5))"), "accepted");
  EXPECT_EQ(read_error<ProjectileBehavior>("TimedDespawn()"),
            "Unexpected missing field named `despawn_time` in `TimedDespawn`");
}

}  // namespace
