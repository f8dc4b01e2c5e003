// Segment behaviours on contacts and health, joint motors, launchers and
// weapons, and what segments do once cut off from their mob.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/components.hpp"
#include "engine/transform/transform.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "src/spawnable/mob/mob_segment/tree.hpp"
#include "tests/src/spawnable/mob_fixture.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable::mob::mob_segment {
namespace {

namespace sp = zephyrion_interface::spawnable;
namespace coll = zephyrion_interface::collision;
namespace sb = segment_behavior;
using engine::ecs::Entity;
using zephyrion_interface::health::DamageDealtEvent;
using zephyrion_interface::health::HealthComponent;
using S = sp::EnemyMobSegmentType;

// Each link is a pair of parent and child. The claw's link comes before those of its ancestors, so
// one pass down the list from the mob would miss it; the search has to go on until nothing new is
// found.
TEST(SegmentsHangingFrom, FollowsJointParentsInAnyOrderAndStopsAtTheRoot) {
  const auto e = [](std::uint32_t i) { return Entity{i, 0}; };
  // mob 0: body 1; shoulders 2, 3 on 1; arm 4 on 2; claw 5 on 4; 9 hangs from someone else.
  const std::vector<JointLink> links{{e(4), e(5)}, {e(1), e(2)}, {e(0), e(1)}, {e(2), e(4)}, {e(1), e(3)}, {e(8), e(9)}};
  EXPECT_EQ(segments_hanging_from(e(0), links), (std::unordered_set<Entity>{e(1), e(2), e(3), e(4), e(5)}));
  // The starting entity is not part of its own result, and neither is its parent.
  EXPECT_EQ(segments_hanging_from(e(1), links), (std::unordered_set<Entity>{e(2), e(3), e(4), e(5)}));
  EXPECT_EQ(segments_hanging_from(e(4), links), (std::unordered_set<Entity>{e(5)}));
  // A segment with nothing below it and an entity that appears in no link both give an empty set.
  EXPECT_TRUE(segments_hanging_from(e(5), links).empty());
  EXPECT_TRUE(segments_hanging_from(e(7), links).empty());
}

// Each test gets a fresh world with one Ferritharax, so changes to the data tables or behaviour
// lists do not reach other tests.
class SegmentBehaviors : public testing::MobFixture {
 protected:
  // A Ferritharax at (0, 500), without its behaviour sequence so that the
  // segments keep the lists the tests give them; its segments in spawn order:
  // body, right shoulder, right arm, right claw, left shoulder, left arm,
  // left claw.
  void SetUp() override {
    // Must come before the spawn, because spawn_mob already runs a whole frame of the game's
    // systems.
    world().resource_mut<MobsResource>().mobs.at(sp::EnemyMobType::Ferritharax).behavior_sequence_type.reset();
    boss = spawn_mob(sp::EnemyMobType::Ferritharax, {0, 500});
    parts = segments();
    // A fatal failure in SetUp keeps the test body from running, so tests can count on the seven
    // parts.
    ASSERT_EQ(parts.size(), 7u);
    // Drops the boss's own spawn request and anything else from the first frames, so tests count
    // from zero.
    forget_all();
  }
  // Looks through this boss's segments alone, so those of a second mob are not found. Gives a null
  // entity once the segment has died.
  Entity part(S kind) {
    for (Entity s : parts) {
      if (world().alive(s) && world().get<MobSegmentComponent>(s).mob_segment_type == sp::MobSegmentType{kind}) {
        return s;
      }
    }
    return Entity{};
  }
  // Replaces the whole list, so a behaviour that came with the data is gone unless the test names
  // it again.
  void give(Entity segment, std::vector<MobSegmentBehavior> behaviors) {
    world().get_mut<MobSegmentComponent>(segment).behaviors = std::move(behaviors);
  }
  // A reference into the live component; copy it to compare with a later state.
  const std::vector<MobSegmentBehavior>& behaviors_of(S kind) {
    return world().get<MobSegmentComponent>(part(kind)).behaviors;
  }
  const engine::physics::AngularMotor& motor_of(Entity segment) {
    return world().get<engine::physics::ImpulseJoint>(segment).data.motor;
  }

  Entity boss;
  // Taken once after the spawn: segments killed later stay in it as dead handles, and those of
  // later mobs are not added.
  std::vector<Entity> parts;
};

TEST_F(SegmentBehaviors, ContactDamageBothWays) {
  const Entity body = part(S::FerritharaxBody);
  const Entity quarter = spawn_player({0, 0}, 0, 0, 0.25f);
  const Entity charging = spawn_player({0, 0}, 0, 0, 0.0f);
  give(body, {sb::DealDamageToPlayerOnImpact{}, sb::ReceiveDamageOnImpact{}});
  send_collision(coll::PlayerToMobSegmentContact{quarter, body, 0, 10});     // 2.5 rounds to 3; player harmless
  send_collision(coll::PlayerToMobSegmentContact{charging, body, 4, 10});    // nothing to the charging ship
  // The segment answers for its own 7 only; the 99 meant for the mob must not show up among the
  // segment's events.
  send_collision(coll::MobToMobSegmentContact{Entity{}, body, 7, 99});
  send_collision(coll::MobSegmentToMobSegmentContact{body, 5});
  send_collision(coll::MobSegmentToMobSegmentContact{part(S::FerritharaxLeftArm), 6});  // another segment's
  send_collision(coll::PlayerToMobSegmentContact{Entity{}, body, 8, 8});     // a ship that is gone
  frame();
  // Comparing whole lists also fixes the order, which is the order of the contacts, and shows that
  // the missing ship leads to no damage on either side, not even the segment's 8.
  const std::vector<DamageDealtEvent> expected{{3, quarter}, {4, body}, {7, body}, {5, body}};
  EXPECT_EQ(sent<DamageDealtEvent>(), expected);
}

TEST_F(SegmentBehaviors, AZeroDamageTentacleNeverHurtsAPlayer) {
  const Entity crustling = spawn_mob(sp::EnemyMobType::CrustlingLeft, {300, 0});
  (void)crustling;
  // The factor on incoming damage is 1 here, so the zero comes from the contact itself and not
  // from the ship.
  const Entity player = spawn_player({0, 0});
  std::vector<Entity> tentacles;
  for (Entity s : segments()) {
    if (world().get<MobSegmentComponent>(s).mob_segment_type.is_enemy() &&
        world().get<MobSegmentComponent>(s).collision_damage == 0) {
      tentacles.push_back(s);
    }
  }
  // The CrustlingLeft has three segments. The check also keeps the loop below from passing with
  // nothing in it.
  ASSERT_EQ(tentacles.size(), 3u);
  for (Entity t : tentacles) send_collision(coll::PlayerToMobSegmentContact{player, t, 0, 0});
  frame();
  EXPECT_TRUE(sent<DamageDealtEvent>().empty());
}

TEST_F(SegmentBehaviors, DeathHappensOnceAndOnlyWithTheBehaviour) {
  const Entity shoulder = part(S::FerritharaxRightShoulder);  // empty list before the first posture
  const Entity body = part(S::FerritharaxBody);
  // Both segments are at zero health, but the shoulder has no behaviour that would make it die, so
  // it must outlive the body.
  world().get_mut<HealthComponent>(shoulder).health = 0;
  world().get_mut<HealthComponent>(body).health = 0;
  world().get_mut<engine::transform::Transform>(body).rotation = glm::angleAxis(0.7f, glm::vec3(0, 0, 1));
  frame();
  EXPECT_TRUE(world().alive(shoulder));
  EXPECT_FALSE(world().alive(body));
  ASSERT_EQ(sent<sp::MobSegmentDestroyedEvent>().size(), 1u);
  EXPECT_EQ(sent<sp::MobSegmentDestroyedEvent>()[0].entity, body);
  EXPECT_EQ(sent<sp::MobSegmentDestroyedEvent>()[0].mob_segment_type, sp::MobSegmentType{S::FerritharaxBody});
  ASSERT_EQ(sent<zephyrion_interface::audio::PlaySoundEffectEvent>().size(), 1u);
  ASSERT_EQ(sent<sp::SpawnEffectEvent>().size(), 1u);
  const auto& effect = sent<sp::SpawnEffectEvent>()[0];
  EXPECT_EQ(effect.transform.rotation, glm::quat(1, 0, 0, 0)) << "no rotation even for a turned segment";
  EXPECT_EQ(effect.transform.scale, glm::vec3(3.0f, 3.0f, 1.0f));
  // The body is built at 500 + 60 + 51 = 611: the mob's height, the mob's anchor and the body's
  // own anchor. The effect appears there.
  EXPECT_EQ(effect.transform.translation.y, 611.0f);
  // Further frames must not report the same death again.
  frame(3);
  EXPECT_EQ(sent<sp::MobSegmentDestroyedEvent>().size(), 1u);
}

// The last two numbers change places on the way from the behaviour to the motor: {1.0, 50, 40}
// arrives as {1.0, 40, 50}. Each pair holds two different values so that a mix-up shows.
TEST_F(SegmentBehaviors, MotorsAimAtPosturesAndRandomAngles) {
  const Entity claw = part(S::FerritharaxRightClaw);
  const Entity arm = part(S::FerritharaxRightArm);
  const Entity shoulder = part(S::FerritharaxLeftShoulder);
  give(claw, {sb::FerritharaxProtectHead{{1.0f, 50.0f, 40.0f}}});
  give(arm, {sb::FerritharaxAttack{{-0.5f, 30.0f, 20.0f}}});
  // With equal bounds the random angle can only be 0.4, which makes the motor exact.
  give(shoulder, {sb::RandomRotation{{0.4f, 0.4f, 9.0f, 8.0f}}});
  frame();
  EXPECT_EQ(motor_of(claw), (engine::physics::AngularMotor{1.0f, 40.0f, 50.0f}));
  EXPECT_EQ(motor_of(arm), (engine::physics::AngularMotor{-0.5f, 20.0f, 30.0f}));
  EXPECT_EQ(motor_of(shoulder), (engine::physics::AngularMotor{0.4f, 8.0f, 9.0f}));

  give(shoulder, {sb::RandomRotation{{-3.0f, 3.0f, 30.0f, 30.0f}}});
  std::vector<float> targets;
  for (int i = 0; i < 20; ++i) {
    frame();
    targets.push_back(motor_of(shoulder).target);
    EXPECT_GE(targets.back(), -3.0f);
    EXPECT_LE(targets.back(), 3.0f);
  }
  // std::unique removes neighbouring duplicates only, so the angles are sorted first. More than 10
  // different ones out of 20 leaves room for chance repeats but not for an angle that is kept over
  // many frames.
  std::sort(targets.begin(), targets.end());
  EXPECT_GT(std::unique(targets.begin(), targets.end()) - targets.begin(), 10) << "a new angle every frame";
}

TEST_F(SegmentBehaviors, AnArmLaunchesAlongItsOwnAxesAndOnlyWhileNamed) {
  const Entity arm = part(S::FerritharaxRightArm);  // "missile": every 5.0 s at Local((30, -90))
  world().get_mut<engine::transform::Transform>(arm).translation = {200.0f, 300.0f, 5.0f};
  // A quarter turn takes the local offset (30, -90) to (90, 30), so the launch point is expected
  // at (290, 330).
  world().get_mut<engine::transform::Transform>(arm).rotation = glm::angleAxis(1.5707964f, glm::vec3(0, 0, 1));
  give(arm, {sb::SpawnMob{"missile"}, sb::SpawnMob{"missile"}});  // named twice: twice the pace
  // Each name advances the timer by one step, two per frame. After 159 frames that is 318 / 64 =
  // 4.97 s, just short of the 5 s; the next frame reaches it.
  frame(159);
  EXPECT_TRUE(sent<sp::SpawnMobEvent>().empty());
  frame();
  ASSERT_EQ(sent<sp::SpawnMobEvent>().size(), 1u) << "320 half-frames of 1/64 s make 5 s";
  const sp::SpawnMobEvent& request = sent<sp::SpawnMobEvent>()[0];
  EXPECT_NEAR(request.position.x, 200.0f + 90.0f, 1e-3f);
  EXPECT_NEAR(request.position.y, 300.0f + 30.0f, 1e-3f);
  EXPECT_FALSE(request.boss);
  give(arm, {});
  forget_all();
  // 400 frames are 6.25 s, longer than one full period, so a timer still running would have
  // launched again.
  frame(400);
  EXPECT_TRUE(sent<sp::SpawnMobEvent>().empty());
}

TEST_F(SegmentBehaviors, DisablingWeaponsSwitchesEveryWeaponOff) {
  // As in SetUp, the sequence is removed before the spawn so that it cannot replace the list given
  // below.
  world().resource_mut<MobsResource>().mobs.at(sp::EnemyMobType::MechaSaucetron).behavior_sequence_type.reset();
  const Entity mecha = spawn_mob(sp::EnemyMobType::MechaSaucetron, {0, 0});
  (void)mecha;
  Entity armed;
  // Goes over both bosses' segments and keeps the last one that carries weapons.
  for (Entity s : segments()) {
    if (world().has<zephyrion_interface::weapon::WeaponsComponent>(s)) armed = s;
  }
  ASSERT_FALSE(armed.is_null());
  give(armed, {sb::DisableWeapons{}});
  give(part(S::FerritharaxBody), {sb::DisableWeapons{}});  // no weapons: nothing to do
  frame();
  for (const auto& weapon : world().get<zephyrion_interface::weapon::WeaponsComponent>(armed).weapons) {
    EXPECT_FALSE(weapon.is_enabled);
  }
}

TEST_F(SegmentBehaviors, CuttingTheBodyDetachesEverythingBelowIt) {
  // Copied by value, because behaviors_of returns a reference that would show the list after the
  // cut.
  const auto before_shoulder = behaviors_of(S::FerritharaxRightShoulder);
  const Entity body = part(S::FerritharaxBody);
  give(body, {sb::DieAtZeroHealth{}});
  world().get_mut<HealthComponent>(body).health = 0;
  frame();
  // The list both arms take on when they lose their connection to the mob. Segments whose data has
  // no such list keep the one they had.
  const std::vector<MobSegmentBehavior> cut{sb::DealDamageToPlayerOnImpact{}, sb::ReceiveDamageOnImpact{},
                                            sb::DieAtZeroHealth{}};
  EXPECT_EQ(behaviors_of(S::FerritharaxRightArm), cut);
  EXPECT_EQ(behaviors_of(S::FerritharaxLeftArm), cut);
  EXPECT_EQ(behaviors_of(S::FerritharaxRightShoulder), before_shoulder) << "no list of its own: kept";
  EXPECT_TRUE(behaviors_of(S::FerritharaxLeftClaw).empty());
}

TEST_F(SegmentBehaviors, CuttingAnArmDetachesOnlyItsClaw) {
  const Entity arm = part(S::FerritharaxLeftArm);
  // A claw keeps its list when cut off, so this posture must still be there after the arm has
  // died.
  give(part(S::FerritharaxLeftClaw), {sb::FerritharaxAttack{{0.0f, 50.0f, 50.0f}}});
  // Serves as the control: an arm counted as cut off would swap this posture for its contact
  // damage list, as in the test above.
  give(part(S::FerritharaxRightArm), {sb::FerritharaxAttack{{0.0f, 50.0f, 50.0f}}});
  give(arm, {sb::DieAtZeroHealth{}});
  world().get_mut<HealthComponent>(arm).health = 0;
  frame();
  EXPECT_EQ(behaviors_of(S::FerritharaxLeftClaw),
            (std::vector<MobSegmentBehavior>{sb::FerritharaxAttack{{0.0f, 50.0f, 50.0f}}}));
  EXPECT_EQ(behaviors_of(S::FerritharaxRightArm),
            (std::vector<MobSegmentBehavior>{sb::FerritharaxAttack{{0.0f, 50.0f, 50.0f}}}))
      << "the other arm still hangs from the mob";
}

// Two bosses stand in the world, so the search from the dead mob must follow its own joints and
// leave the fixture's Ferritharax alone.
TEST_F(SegmentBehaviors, TheMobsDeathDetachesTheWholeTreeAndMechaArmsLoseTheirWeapons) {
  const Entity mecha = spawn_mob(sp::EnemyMobType::MechaFerritharax, {0, -300});
  world().get_mut<MobComponent>(mecha).behaviors = {mob_behavior::DieAtZeroHealth{}};
  world().get_mut<HealthComponent>(mecha).health = 0;
  frame();  // dies; its arms take [contact damage..., DisableWeapons]
  frame();  // and run them
  std::size_t disarmed = 0;
  for (Entity s : segments()) {
    const auto* weapons = world().try_get<zephyrion_interface::weapon::WeaponsComponent>(s);
    if (weapons == nullptr) continue;
    ++disarmed;
    for (const auto& w : weapons->weapons) EXPECT_FALSE(w.is_enabled);
  }
  // The two arms of the MechaFerritharax. The count also proves that the loop met weapons to
  // check.
  EXPECT_EQ(disarmed, 2u);
  EXPECT_TRUE(behaviors_of(S::FerritharaxRightArm).empty()) << "the other boss's tree is untouched";
}

}  // namespace
}  // namespace zephyrion::spawnable::mob::mob_segment
