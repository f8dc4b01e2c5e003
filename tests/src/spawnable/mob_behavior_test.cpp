// Mob behaviours on the frame's contacts and health: explosions, contact
// damage both ways, timed spawners, death with loot and the destroyed event.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/transform/transform.hpp"
#include "src/spawnable/mob/behavior_support.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "tests/src/spawnable/mob_fixture.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/spawnable/consumable.hpp"
#include "zephyrion_interface/src/spawnable/effect.hpp"
#include "zephyrion_interface/src/spawnable/item.hpp"

namespace zephyrion::spawnable::mob {
namespace {

namespace sp = zephyrion_interface::spawnable;
namespace coll = zephyrion_interface::collision;
using engine::ecs::Entity;
using zephyrion_interface::audio::PlaySoundEffectEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::health::DamageDealtEvent;
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::weapon::SpawnPosition;

// ------------------------------------------------------------ pure rules

struct DamageCase {
  // The rule under test multiplies a whole damage number by a player's float factor and turns the
  // result back into a whole number.
  std::uint64_t damage;
  float multiplier;
  std::uint64_t expected;
};

class ScaledContactDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ScaledContactDamage, RoundsHalvesAwayAndSaturates) {
  EXPECT_EQ(scaled_contact_damage(GetParam().damage, GetParam().multiplier), GetParam().expected);
}

// 5 × 0.5 and 10 × 0.25 both give 2.5 and must become 3; rounding halves to even would give 2.
// Negative and NaN products count as 0, while infinity and doubled maximum damage stop at the
// largest value. These need handling before the conversion, since casting an out-of-range float to
// an integer is undefined in C++.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaledContactDamage,
    ::testing::Values(DamageCase{8, 1.0f, 8}, DamageCase{5, 0.5f, 3}, DamageCase{10, 0.25f, 3},
                      DamageCase{5, 0.0f, 0}, DamageCase{7, -2.0f, 0}, DamageCase{7, std::nanf(""), 0},
                      DamageCase{7, std::numeric_limits<float>::infinity(), std::numeric_limits<std::uint64_t>::max()},
                      DamageCase{std::numeric_limits<std::uint64_t>::max(), 2.0f,
                                 std::numeric_limits<std::uint64_t>::max()}));

struct PositionCase {
  // Used as the test's name suffix, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  SpawnPosition position;
  float turn;  // radians about z
  glm::vec2 expected;
};

class SpawnPositions : public ::testing::TestWithParam<PositionCase> {};

TEST_P(SpawnPositions, FollowTheSpawnersAxes) {
  const PositionCase& c = GetParam();
  // The spawner sits at (100, 200). Its z of 5 plays no part in the result, which is
  // two-dimensional.
  const glm::vec2 at = spawn_position(c.position, {100.0f, 200.0f, 5.0f},
                                      glm::angleAxis(c.turn, glm::vec3(0.0f, 0.0f, 1.0f)));
  // Compared with a tolerance because the turns are rounded float values of pi, so the rotated
  // offsets are not exact.
  EXPECT_NEAR(at.x, c.expected.x, 1e-3f);
  EXPECT_NEAR(at.y, c.expected.y, 1e-3f);
}

// A quarter turn carries (0, -70) to (70, 0), giving (170, 200). A half turn carries (30, -90) to
// (-30, 90), giving (70, 290). The global case has a non-zero turn so that applying the rotation
// by mistake would show.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpawnPositions,
    ::testing::Values(PositionCase{"LocalBelow", SpawnPosition::local({0, -70}), 0.0f, {100, 130}},
                      PositionCase{"LocalTurnedAQuarter", SpawnPosition::local({0, -70}), 1.5707964f, {170, 200}},
                      PositionCase{"LocalBothAxes", SpawnPosition::local({30, -90}), 3.1415927f, {70, 290}},
                      PositionCase{"GlobalIgnoresTheSpawner", SpawnPosition::global({-400, 500}), 1.0f,
                                   {-400, 500}}),
    [](const ::testing::TestParamInfo<PositionCase>& info) { return info.param.name; });

TEST(SpawnPositionsDegenerate, ARotationThatCannotTurnCountsAsNone) {
  // An all-zero quaternion has no length and cannot be normalised; dividing by that length would
  // give NaN. The offset is used unturned instead: 200 - 70 = 130.
  const glm::vec2 at = spawn_position(SpawnPosition::local({0, -70}), {100, 200, 0}, glm::quat(0, 0, 0, 0));
  EXPECT_EQ(at, glm::vec2(100, 130));
}

// Builds a single group named "missile" with one spawner. The default position is global, so tests
// about timing do not depend on where the spawner stands.
MobSpawnerGroups one_spawner(float period, SpawnPosition position = SpawnPosition::global({1, 2})) {
  MobSpawnerGroups groups;
  groups["missile"].push_back(MobSpawner::from_data({sp::EnemyMobType::Missile, period, position}));
  return groups;
}

TEST(SpawnerGroup, FiresOncePerAdvanceAndCarriesTheRemainder) {
  MobSpawnerGroups groups = one_spawner(4.0f);
  const glm::quat turn = glm::angleAxis(0.5f, glm::vec3(0, 0, 1));
  // Nine seconds cover two full periods of 4 and leave 1. Only one mob is requested, but the
  // remainder stays on the timer: 2 more seconds bring it to 3, which is too early, and 1 more
  // completes the period.
  auto requests = run_spawner_group(groups, "missile", std::chrono::seconds(9), {0, 0, 0}, turn);
  ASSERT_EQ(requests.size(), 1u) << "a long frame still gives one mob";
  EXPECT_EQ(requests[0].mob_type, sp::MobType{sp::EnemyMobType::Missile});
  EXPECT_EQ(requests[0].position, glm::vec2(1, 2));
  EXPECT_EQ(requests[0].rotation, turn) << "the spawner's rotation, also for a global position";
  EXPECT_FALSE(requests[0].boss);
  EXPECT_EQ(groups["missile"][0].timer.elapsed(), std::chrono::seconds(1));
  EXPECT_TRUE(run_spawner_group(groups, "missile", std::chrono::seconds(2), {0, 0, 0}, turn).empty());
  EXPECT_EQ(run_spawner_group(groups, "missile", std::chrono::seconds(1), {0, 0, 0}, turn).size(), 1u);

  // A period of zero must fire on each run, not divide by zero or stay silent.
  MobSpawnerGroups every_run = one_spawner(0.0f);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(run_spawner_group(every_run, "missile", std::chrono::milliseconds(16), {0, 0, 0}, turn).size(), 1u);
  }
}

TEST(SpawnerGroup, AnUnknownNameStopsTheGame) {
  MobSpawnerGroups groups = one_spawner(4.0f);
  // The name is looked up strictly: an unknown group throws and is not treated as an empty one.
  EXPECT_THROW(run_spawner_group(groups, "rockets", std::chrono::seconds(1), {0, 0, 0}, {}), std::out_of_range);
}

// ------------------------------------------------------------ in the game

class MobBehaviors : public testing::MobFixture {
 protected:
  // Spawns a mob and swaps its built-in behaviours for the given list, so a test sees the effect
  // of those alone. The record of sent events is cleared last, so call this before sending or
  // checking anything that the test counts.
  Entity mob_with(sp::MobType kind, std::vector<MobBehavior> behaviors, glm::vec2 at = {10, 20}) {
    const Entity mob = spawn_mob(kind, at);
    world().get_mut<MobComponent>(mob).behaviors = std::move(behaviors);
    forget_all();
    return mob;
  }
  // Keeps the order in which the events were sent, which the tests rely on when they check hits by
  // index.
  std::vector<DamageDealtEvent> damage_to(Entity target) {
    std::vector<DamageDealtEvent> out;
    for (const auto& e : sent<DamageDealtEvent>()) {
      if (e.target == target) out.push_back(e);
    }
    return out;
  }
};

TEST_F(MobBehaviors, AMissileHittingAPlayerExplodesHurtsAndIsHurtButIsNotReportedDestroyed) {
  const Entity player = spawn_player({0, 0});
  // Spawned with its built-in behaviours, because the test is about how they combine: explode,
  // deal damage and take damage, all from one contact.
  const Entity missile = spawn_mob(sp::EnemyMobType::Missile, {10, 20});
  forget_all();
  // In this contact the third value is the damage to the mob and the fourth the damage to the
  // player: the missile takes 6 and the player 8.
  send_collision(coll::PlayerToMobContact{player, missile, 6, 8});
  frame();
  ASSERT_EQ(sent<PlaySoundEffectEvent>().size(), 1u);
  EXPECT_EQ(sent<PlaySoundEffectEvent>()[0].sound_effect_type, SoundEffectKind::MobExplosion);
  ASSERT_EQ(sent<sp::SpawnEffectEvent>().size(), 1u);
  const sp::SpawnEffectEvent& effect = sent<sp::SpawnEffectEvent>()[0];
  EXPECT_EQ(effect.effect_type, sp::EffectType{sp::EffectType::Variant::MobExplosion});
  EXPECT_EQ(effect.transform.translation.x, 10.0f);
  EXPECT_EQ(effect.transform.translation.y, 20.0f);
  EXPECT_EQ(effect.transform.scale, glm::vec3(3.0f, 3.0f, 1.0f));
  EXPECT_EQ(effect.transform.rotation, glm::quat(1, 0, 0, 0));
  EXPECT_EQ(effect.initial_motion, sp::InitialMotion{});
  EXPECT_FALSE(effect.text.has_value());
  ASSERT_EQ(damage_to(player).size(), 1u);
  EXPECT_EQ(damage_to(player)[0].damage, 8u);
  ASSERT_EQ(damage_to(missile).size(), 1u);
  EXPECT_EQ(damage_to(missile)[0].damage, 6u);
  // The explosion removes the missile itself, without passing through death at zero health. That
  // is why no destroyed event and no loot follow.
  EXPECT_FALSE(world().alive(missile));
  EXPECT_TRUE(sent<sp::MobDestroyedEvent>().empty());
  EXPECT_TRUE(sent<sp::SpawnConsumableEvent>().empty());
  EXPECT_TRUE(sent<sp::SpawnItemEvent>().empty());
}

TEST_F(MobBehaviors, ContactsNamingOtherMobsOrNoMobDoNothing) {
  const Entity missile = mob_with(sp::EnemyMobType::Missile, {mob_behavior::ExplodeOnImpact{}});
  const Entity other = spawn_mob(sp::EnemyMobType::Drone, {300, 0});
  forget_all();
  // The first contact names the drone, not the missile. The second does name the missile, but it
  // is a projectile intersection, which does not count as an impact here.
  send_collision(coll::MobToMobContact{other, 5});
  send_collision(coll::MobToProjectileIntersection{missile, Entity{}, sp::Faction::Enemy, sp::Faction::Ally, 3, {}});
  frame();
  EXPECT_TRUE(world().alive(missile));
  EXPECT_TRUE(sent<PlaySoundEffectEvent>().empty());
}

TEST_F(MobBehaviors, ThePlayersFactorScalesWhatTheMobDeals) {
  // The last argument is the player's factor for contact damage: 5 × 0.5 = 2.5 rounds to 3, while
  // a factor of 0 gives no damage and therefore no event at all.
  const Entity half = spawn_player({0, 0}, 0, 0, 0.5f);
  const Entity charging = spawn_player({0, 0}, 0, 0, 0.0f);
  const Entity mob = mob_with(sp::EnemyMobType::Pawn, {mob_behavior::DealDamageToPlayerOnImpact{}});
  send_collision(coll::PlayerToMobContact{half, mob, 0, 5});
  send_collision(coll::PlayerToMobContact{charging, mob, 0, 5});
  send_collision(coll::PlayerToMobContact{Entity{}, mob, 0, 5});  // a player no longer there
  frame();
  ASSERT_EQ(sent<DamageDealtEvent>().size(), 1u);
  EXPECT_EQ(sent<DamageDealtEvent>()[0], (DamageDealtEvent{3, half}));
}

TEST_F(MobBehaviors, EveryContactHurtsTheMobOnItsOwnAndZeroDamageIsNoEvent) {
  const Entity player = spawn_player({0, 0});
  const Entity mob = mob_with(sp::EnemyMobType::Pawn, {mob_behavior::ReceiveDamageOnImpact{}});
  // Hits are reported one by one and not summed: 4, then 7, then 2. For the segment contact, the
  // mob's share is the last value, 7, not 9.
  send_collision(coll::MobToMobContact{mob, 4});
  send_collision(coll::MobToMobSegmentContact{mob, Entity{}, 9, 7});
  send_collision(coll::PlayerToMobContact{player, mob, 2, 9});
  send_collision(coll::PlayerToMobContact{player, mob, 0, 9});       // a harmless ship
  send_collision(coll::PlayerToMobContact{Entity{}, mob, 50, 9});    // a ship that is gone
  send_collision(coll::MobToMobContact{Entity{}, 4});                // someone else's contact
  frame();
  const std::vector<DamageDealtEvent> taken = damage_to(mob);
  ASSERT_EQ(taken.size(), 3u);
  EXPECT_EQ(taken[0].damage, 4u);
  EXPECT_EQ(taken[1].damage, 7u);
  EXPECT_EQ(taken[2].damage, 2u);
  // The total equals the mob's own three hits, so the player was not hurt: this mob has no
  // behaviour that deals damage.
  EXPECT_EQ(sent<DamageDealtEvent>().size(), 3u);
}

TEST_F(MobBehaviors, ALauncherFiresWhenItsPeriodHasPassedAndPausesWhenItsListIsNotNamed) {
  // Built-in launcher: "missile" every 4.0 s at Local((0, -70)); frames of 1/64 s, 256 to a period.
  const Entity launcher = spawn_mob(sp::EnemyMobType::MissileLauncher, {100, 200});
  forget_all();
  // The first shot is due within one period of 256 frames; the limit of 300 leaves some room
  // without letting a second period complete.
  ASSERT_TRUE(frames_until([&] { return !sent<sp::SpawnMobEvent>().empty(); }, 300));
  ASSERT_EQ(sent<sp::SpawnMobEvent>().size(), 1u);
  EXPECT_EQ(sent<sp::SpawnMobEvent>()[0].mob_type, sp::MobType{sp::EnemyMobType::Missile});
  EXPECT_EQ(sent<sp::SpawnMobEvent>()[0].position, glm::vec2(100, 130));
  forget_all();
  // Pins the period to the exact frame: nothing for 255 frames, then one request on the 256th.
  frame(255);
  EXPECT_TRUE(sent<sp::SpawnMobEvent>().empty());
  frame();
  EXPECT_EQ(sent<sp::SpawnMobEvent>().size(), 1u) << "every 256 frames";

  // Without the SpawnMob entry the timer keeps its place.
  frame(128);
  auto& component = world().get_mut<MobComponent>(launcher);
  // A copy, because the list in the component is emptied on the next line and put back later.
  const std::vector<MobBehavior> full = component.behaviors;
  component.behaviors = {};
  const auto kept = component.mob_spawners.at("missile")[0].timer.elapsed();
  // 1000 frames are almost four periods, so a timer that kept running would have changed its
  // elapsed time.
  frame(1000);
  EXPECT_EQ(world().get<MobComponent>(launcher).mob_spawners.at("missile")[0].timer.elapsed(), kept);
  // The component is fetched from the world again instead of using the earlier reference across
  // the frames that ran in between.
  world().get_mut<MobComponent>(launcher).behaviors = full;
  forget_all();
  frame(127);
  EXPECT_TRUE(sent<sp::SpawnMobEvent>().empty());
  frame();
  EXPECT_EQ(sent<sp::SpawnMobEvent>().size(), 1u) << "128 + 128 frames of the period";
}

TEST_F(MobBehaviors, DeathAtZeroHealthExplodesDropsLootAndIsReported) {
  const Entity boss = spawn_mob(sp::EnemyMobType::MechaSaucetron, {40, 60}, /*boss=*/true);
  // With only the death behaviour left, everything recorded below comes from dying and not from
  // the boss's other actions.
  world().get_mut<MobComponent>(boss).behaviors = {mob_behavior::DieAtZeroHealth{}};
  auto& health = world().get_mut<HealthComponent>(boss);
  health.health = 0;
  health.shields = 50;  // shields do not keep it alive
  forget_all();
  frame();
  EXPECT_FALSE(world().alive(boss));
  ASSERT_EQ(sent<PlaySoundEffectEvent>().size(), 1u);
  ASSERT_EQ(sent<sp::SpawnEffectEvent>().size(), 1u);
  ASSERT_EQ(sent<sp::MobDestroyedEvent>().size(), 1u);
  const sp::MobDestroyedEvent& destroyed = sent<sp::MobDestroyedEvent>()[0];
  EXPECT_EQ(destroyed.entity, boss);
  EXPECT_EQ(destroyed.mob_type, sp::MobType{sp::EnemyMobType::MechaSaucetron});
  EXPECT_TRUE(destroyed.is_boss);
  // The boss list always drops the plating and an extra projectile, where the mob died.
  ASSERT_EQ(sent<sp::SpawnItemEvent>().size(), 1u);
  EXPECT_EQ(sent<sp::SpawnItemEvent>()[0].item_type, sp::ItemType::EnhancedPlating);
  EXPECT_EQ(sent<sp::SpawnItemEvent>()[0].position, glm::vec2(40, 60));
  const auto& consumables = sent<sp::SpawnConsumableEvent>();
  // Counts only this kind, as the loot may hold other consumables too; the total is deliberately
  // not checked.
  EXPECT_EQ(std::count_if(consumables.begin(), consumables.end(),
                          [](const auto& e) { return e.consumable_type == sp::ConsumableType::GainProjectiles; }),
            1);
  for (const auto& e : consumables) EXPECT_EQ(e.position, glm::vec2(40, 60));
  // Recorded events stay until they are cleared, so a second death report would raise the count to
  // 2.
  frame();
  EXPECT_EQ(sent<sp::MobDestroyedEvent>().size(), 1u) << "dies once";
}

TEST_F(MobBehaviors, AnOrdinaryDeathIsNotABossAndAnEmptyListDoesNothing) {
  const Entity pawn = mob_with(sp::EnemyMobType::Pawn, {mob_behavior::DieAtZeroHealth{}});
  // Also at zero health and also touched by a player, but with no behaviours: neither zero health
  // nor a contact does anything unless the mob's list names a behaviour for it.
  const Entity idle = mob_with(sp::EnemyMobType::Pawn, {}, {200, 0});
  world().get_mut<HealthComponent>(pawn).health = 0;
  world().get_mut<HealthComponent>(idle).health = 0;
  const Entity player = spawn_player({0, 0});
  send_collision(coll::PlayerToMobContact{player, idle, 5, 5});
  frame();
  ASSERT_EQ(sent<sp::MobDestroyedEvent>().size(), 1u);
  EXPECT_FALSE(sent<sp::MobDestroyedEvent>()[0].is_boss);
  EXPECT_TRUE(world().alive(idle));
  EXPECT_TRUE(damage_to(player).empty());
}

}  // namespace
}  // namespace zephyrion::spawnable::mob
