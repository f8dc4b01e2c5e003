// Behaviour sequences in play: a boss stepping through its stances and
// looping, what each stance gives its segments, and the boss check.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "src/spawnable/behavior_sequence.hpp"
#include "src/spawnable/mob/events.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "tests/src/spawnable/mob_fixture.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::spawnable::behavior_sequence {
namespace {

namespace sp = zephyrion_interface::spawnable;
namespace sb = mob::mob_segment::segment_behavior;
using engine::ecs::Entity;
using mob::MobComponent;
using mob::mob_segment::MobSegmentComponent;
using S = sp::EnemyMobSegmentType;

class BehaviorSequences : public testing::MobFixture {
 protected:
  // The stance a mob is in, told by where it is heading.
  glm::vec2 heading(Entity mob) {
    // The list must hold exactly one behaviour, else (-1, -1) comes back, a position no stance in
    // these tests uses. std::get throws if that one behaviour is not a MoveToPosition.
    const auto& list = world().get<sp::SpawnableComponent>(mob).behaviors;
    if (list.size() != 1) return glm::vec2(-1.0f);
    return std::get<sp::behavior::MoveToPosition>(list[0]).position;
  }
  Entity segment(S kind) {
    for (Entity s : segments()) {
      if (world().get<MobSegmentComponent>(s).mob_segment_type == sp::MobSegmentType{kind}) return s;
    }
    return Entity{};
  }
  // Frames of 1/64 s for `seconds` of play.
  void play(double seconds) { frame(static_cast<int>(seconds * 64.0 + 0.5)); }
};

TEST_F(BehaviorSequences, AFerritharaxCyclesThroughItsStancesAndLoops) {
  const Entity boss = spawn_mob(sp::EnemyMobType::Ferritharax, {0, 500}, true);
  ASSERT_TRUE(frames_until([&] { return heading(boss) == glm::vec2(0, 175); }, 2));
  const auto& mob = world().get<MobComponent>(boss);
  ASSERT_TRUE(mob.behavior_sequence_tracker.has_value());
  EXPECT_EQ(mob.control_behaviors, std::vector<mob::MobSegmentControlBehavior>{
                                       mob::MobSegmentControlBehavior::FerritharaxAttack});

  // 10 s, 20 s, 10 s, 20 s: the elements in order, then the first again.
  const std::vector<std::pair<double, glm::vec2>> stances{
      {10.0, {175, 150}}, {20.0, {0, 175}}, {10.0, {-175, 150}}, {20.0, {0, 175}}, {10.0, {175, 150}}};
  // Each pair holds the length of the stance now running and the heading that follows it. At 64
  // frames a second, 10 s is 640 frames and 20 s is 1280.
  for (const auto& [seconds, next] : stances) {
    const glm::vec2 current = heading(boss);
    int frames = 0;
    while (heading(boss) == current && frames < 4000) {
      frame();
      ++frames;
    }
    // One frame of slack absorbs where the count starts, since frames already spent in the first
    // stance are not counted.
    EXPECT_NEAR(frames, seconds * 64.0, 1.0) << "frames of 1/64 s in the stance before " << next.x;
    EXPECT_EQ(heading(boss), next);
  }
  // The guarded stance launches escorts from the mob's own spawners.
  EXPECT_EQ(world().get<MobComponent>(boss).behaviors.back(),
            mob::MobBehavior{mob::mob_behavior::SpawnMob{"mobs-left"}});
}

TEST_F(BehaviorSequences, EachStanceGivesTheSegmentsTheirPostureLists) {
  const Entity boss = spawn_mob(sp::EnemyMobType::Ferritharax, {0, 500});
  frame();
  const auto& map = *world().get<MobComponent>(boss).mob_segment_behaviors;
  using mob::MobSegmentControlBehavior;
  for (S kind : {S::FerritharaxBody, S::FerritharaxLeftArm, S::FerritharaxRightClaw}) {
    EXPECT_EQ(world().get<MobSegmentComponent>(segment(kind)).behaviors,
              map.at(MobSegmentControlBehavior::FerritharaxAttack).at(sp::MobSegmentType{kind}));
  }
  // 10.1 s rounds to 646 frames, just past the 640 of the opening attack stance and far short of
  // the end of the next.
  play(10.1);
  const auto& arm = world().get<MobSegmentComponent>(segment(S::FerritharaxLeftArm)).behaviors;
  // Five entries: three contact behaviours, the posture's motor at index 3 and the missile spawner
  // at index 4.
  ASSERT_EQ(arm.size(), 5u);
  EXPECT_EQ(arm[3], (mob::mob_segment::MobSegmentBehavior{sb::FerritharaxProtectHead{{0.5f, 50.0f, 50.0f}}}));
  EXPECT_EQ(arm[4], (mob::mob_segment::MobSegmentBehavior{sb::SpawnMob{"missile"}}));
}

TEST_F(BehaviorSequences, ControlBehavioursConcatenateAndMissingEntriesGiveNothing) {
  const Entity boss = spawn_mob(sp::EnemyMobType::Ferritharax, {0, 500});
  frame();
  auto& events = world().resource_mut<engine::ecs::Events<MobBehaviorUpdateEvent>>();
  using mob::MobSegmentControlBehavior;
  // A few frames after spawning the boss is still within its first 10 s, so no stance change falls
  // between this update and the checks.
  events.send({boss, {}, {}, {MobSegmentControlBehavior::FerritharaxAttack,
                              MobSegmentControlBehavior::FerritharaxProtectHead}});
  frame();
  const auto& claw = world().get<MobSegmentComponent>(segment(S::FerritharaxRightClaw)).behaviors;
  // The lists are joined in the order the control behaviours were sent: four attack entries at 0
  // to 3, then four protect entries at 4 to 7, each group ending with its motor.
  ASSERT_EQ(claw.size(), 8u);
  EXPECT_EQ(claw[3], (mob::mob_segment::MobSegmentBehavior{sb::FerritharaxAttack{{0.0f, 50.0f, 50.0f}}}));
  EXPECT_EQ(claw[7], (mob::mob_segment::MobSegmentBehavior{sb::FerritharaxProtectHead{{1.0f, 50.0f, 50.0f}}}));

  // An empty control list leaves every connected segment idle; so does a mob without a segment map.
  events.send({boss, {}, {}, {}});
  frame();
  EXPECT_TRUE(world().get<MobSegmentComponent>(segment(S::FerritharaxRightClaw)).behaviors.empty());
  // The control behaviour sent next is one the map had an entry for, so an idle body comes from
  // the mob having no map to look it up in.
  world().get_mut<MobComponent>(boss).mob_segment_behaviors.reset();
  events.send({boss, {}, {}, {MobSegmentControlBehavior::FerritharaxAttack}});
  frame();
  EXPECT_TRUE(world().get<MobSegmentComponent>(segment(S::FerritharaxBody)).behaviors.empty());
}

TEST_F(BehaviorSequences, AnUpdateForAMobThatIsGoneIsDropped) {
  const Entity boss = spawn_mob(sp::EnemyMobType::Ferritharax, {0, 500});
  frame();
  const Entity claw = segment(S::FerritharaxRightClaw);
  // Taken by value, so the later comparison is against the list as it stood before the boss was
  // removed.
  const auto claw_before = world().get<MobSegmentComponent>(claw).behaviors;
  ASSERT_FALSE(claw_before.empty());
  world().despawn(boss);  // its segments still hang from it by their joints
  // Applied, an empty control list would leave every one of them idle.
  world().resource_mut<engine::ecs::Events<MobBehaviorUpdateEvent>>().send({boss, {}, {}, {}});
  frame();
  ASSERT_TRUE(world().alive(claw));
  EXPECT_EQ(world().get<MobSegmentComponent>(claw).behaviors, claw_before);
}

class LongFrames : public testing::MobFixture {
 protected:
  // One frame lasts 25 s, longer than either a 10 s or a 20 s element but shorter than the two
  // together.
  LongFrames() : MobFixture(false, std::chrono::seconds(25)) {}
};

TEST_F(LongFrames, AnOverlongFrameMovesOnOneElementAndRestartsItsTime) {
  const Entity boss = spawn_mob(sp::EnemyMobType::Ferritharax, {0, 500});
  // Returns a copy of the optional on each call, so the checks below read the tracker afresh.
  const auto tracker = [&] { return world().get<MobComponent>(boss).behavior_sequence_tracker; };
  ASSERT_TRUE(frames_until([&] { return tracker().has_value(); }, 2));
  EXPECT_EQ(tracker()->index, 0u);
  frame();  // 25 s against the first element's 10 s
  // One step per frame, whatever the overrun: the 15 s left over from 25 - 10 are dropped, the
  // timer restarts at zero and takes the second element's 20 s.
  EXPECT_EQ(tracker()->index, 1u);
  EXPECT_EQ(tracker()->timer.elapsed(), engine::time::Duration::zero());
  EXPECT_FLOAT_EQ(engine::time::to_seconds_f32(tracker()->timer.duration()), 20.0f);
}

TEST_F(BehaviorSequences, ASegmentCutOffFromItsMobIsLeftAlone) {
  const Entity boss = spawn_mob(sp::EnemyMobType::Ferritharax, {0, 500});
  frame();
  // The left shoulder dies: its arm and claw no longer hang from the mob.
  const Entity shoulder = segment(S::FerritharaxLeftShoulder);
  world().get_mut<MobSegmentComponent>(shoulder).behaviors = {sb::DieAtZeroHealth{}};
  world().get_mut<zephyrion_interface::health::HealthComponent>(shoulder).health = 0;
  frame();
  // Read after the shoulder's death, so whatever being cut off did to the claw is already in this
  // copy.
  const auto claw_before = world().get<MobSegmentComponent>(segment(S::FerritharaxLeftClaw)).behaviors;
  play(10.1);  // the next stance
  EXPECT_EQ(world().get<MobSegmentComponent>(segment(S::FerritharaxLeftClaw)).behaviors, claw_before);
  // The right claw is still attached and serves as the control: its list differs, so the stance
  // did change.
  EXPECT_NE(world().get<MobSegmentComponent>(segment(S::FerritharaxRightClaw)).behaviors, claw_before);
  (void)boss;
}

TEST_F(BehaviorSequences, AMobWithoutASequenceNeverGetsATracker) {
  const Entity pawn = spawn_mob(sp::EnemyMobType::Pawn, {0, 0});
  const auto list = world().get<MobComponent>(pawn).behaviors;
  play(1.0);
  EXPECT_FALSE(world().get<MobComponent>(pawn).behavior_sequence_tracker.has_value());
  EXPECT_EQ(world().get<MobComponent>(pawn).behaviors, list);
}

// ------------------------------------------------------------ boss check

class BossCheck : public testing::MobFixture {
 protected:
  void kill(Entity mob) {
    // Cutting the list to this one behaviour makes the zero health below decide the death, which
    // happens in a later frame.
    world().get_mut<MobComponent>(mob).behaviors = {mob::mob_behavior::DieAtZeroHealth{}};
    world().get_mut<zephyrion_interface::health::HealthComponent>(mob).health = 0;
  }
  std::size_t bosses_destroyed() { return sent<mob::BossesDestroyedEvent>().size(); }
};

TEST_F(BossCheck, OnlyTheLastBossEndsTheFightOnce) {
  // The last argument marks a boss, not the kind: the second boss is a Pawn, and so is the escort.
  const Entity first = spawn_mob(sp::EnemyMobType::MechaSaucetron, {-200, 300}, true);
  const Entity second = spawn_mob(sp::EnemyMobType::Pawn, {200, 300}, true);
  const Entity escort = spawn_mob(sp::EnemyMobType::Pawn, {0, 300});
  kill(escort);
  frame(2);
  kill(first);
  frame(2);
  EXPECT_EQ(bosses_destroyed(), 0u) << "a boss is still alive";
  zephyrion::testing::CapturedLog log;
  kill(second);
  // Extra frames pass with no boss left, so an event repeated per frame would push the count above
  // one.
  frame(3);
  EXPECT_EQ(bosses_destroyed(), 1u);
  EXPECT_EQ(log.count("info Sending bosses destroyed event"), 1u) << log.text();
}

TEST_F(BossCheck, DeathsOfOrdinaryMobsNeverEndAFight) {
  kill(spawn_mob(sp::EnemyMobType::Pawn, {0, 0}));
  kill(spawn_mob(sp::EnemyMobType::Drone, {50, 0}));
  frame(3);
  EXPECT_EQ(sent<sp::MobDestroyedEvent>().size(), 2u);
  EXPECT_EQ(bosses_destroyed(), 0u);
}

TEST_F(BossCheck, ANewBossAlreadyThereKeepsTheFightGoing) {
  const Entity old_boss = spawn_mob(sp::EnemyMobType::Shelly, {0, 300}, true);
  kill(old_boss);
  // Requested before the frame in which the old boss dies, so the replacement is there when the
  // bosses are looked for.
  send({sp::EnemyMobType::Shelly, {100, 300}, {}, true});
  frame(3);
  EXPECT_EQ(sent<sp::MobDestroyedEvent>().size(), 1u);
  EXPECT_EQ(bosses_destroyed(), 0u);
}

TEST_F(BossCheck, ABossRemovedWithoutDyingStillEndsTheFight) {
  // As the bottom gate does: removed, no destroyed event.
  const Entity boss = spawn_mob(sp::EnemyMobType::Ferritharax, {0, -500}, true);
  // despawn skips the dying path, so the end of the fight has to be noticed from the boss's
  // absence.
  world().despawn(boss);
  frame(3);
  EXPECT_TRUE(sent<sp::MobDestroyedEvent>().empty());
  EXPECT_EQ(bosses_destroyed(), 1u);
}

TEST_F(BossCheck, BossesClearedWithTheGameScreenDoNotEndTheNextFight) {
  using zephyrion_interface::states::AppStates;
  const Entity boss = spawn_mob(sp::EnemyMobType::Ferritharax, {0, 300}, true);
  world().resource_mut<engine::ecs::NextState<AppStates>>().set(AppStates::MainMenu);
  // This frame applies the switch to MainMenu, so the boss vanishes outside Game and its removal
  // must not be carried over on return.
  frame();
  world().despawn(boss);  // the screen's clean-up
  world().resource_mut<engine::ecs::NextState<AppStates>>().set(AppStates::Game);
  frame(3);
  EXPECT_EQ(bosses_destroyed(), 0u);
}

}  // namespace
}  // namespace zephyrion::spawnable::behavior_sequence
