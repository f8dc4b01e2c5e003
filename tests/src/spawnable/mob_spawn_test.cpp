// Mob spawning: every kind built from its spawn request, thrusters, bosses,
// segment trees with their hinges, and requests that cannot be served.
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/components.hpp"
#include "engine/render/components.hpp"
#include "engine/transform/transform.hpp"
#include "engine/render/sprite.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/spawnable/mob/mob_segment/mob_segment_component.hpp"
#include "src/spawnable/mob/mob_segment/spawn.hpp"
#include "tests/src/spawnable/mob_fixture.hpp"
#include "tests/support/log.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::spawnable::mob {
namespace {

namespace sp = zephyrion_interface::spawnable;
namespace physics = engine::physics;
using engine::ecs::Entity;
using engine::transform::Transform;
using sp::AllyMobType;
using sp::EnemyMobType;
using sp::MobType;
using sp::NeutralMobType;

// One row per mob kind. The fields hold what is expected independently of the data tables; the
// remaining properties are compared with the kind's own data entry.
struct KindCase {
  std::string name;
  MobType kind;
  std::string family;  // the entity's name
  bool turns;          // rotation not locked
  bool thruster;
  // Counts the whole tree, including segments that hang from other segments.
  std::size_t segments;
};

// Each row runs in its own fixture, so the segments found belong to the one mob under test.
class EveryMobKind : public testing::MobFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryMobKind, IsBuiltFromItsData) {
  const KindCase& c = GetParam();
  // A reference into the table, held while the spawn frame runs, so nothing in that frame may
  // change the table.
  const MobData& data = world().resource<MobsResource>().mobs.at(c.kind);
  const glm::quat turn = glm::angleAxis(0.25f, glm::vec3(0.0f, 0.0f, 1.0f));
  const Entity mob = spawn_mob(c.kind, {40.0f, 300.0f}, false, turn);
  ASSERT_TRUE(world().alive(mob));

  const Transform& t = world().get<Transform>(mob);
  // The request has no depth; z comes from the kind's data.
  EXPECT_EQ(t.translation, glm::vec3(40.0f, 300.0f, data.z_level));
  EXPECT_EQ(t.scale, glm::vec3(3.0f, 3.0f, 1.0f));
  EXPECT_FLOAT_EQ(t.rotation.z, turn.z);
  EXPECT_EQ(world().get<zephyrion_interface::Name>(mob).value, c.family);
  EXPECT_EQ(world().get<MobComponent>(mob).mob_type, c.kind);
  EXPECT_FALSE(world().get<MobComponent>(mob).behavior_sequence_tracker.has_value());
  EXPECT_EQ(world().get<sp::SpawnableComponent>(mob).spawnable_type, sp::SpawnableType{c.kind});
  EXPECT_EQ(world().get<sp::SpawnableComponent>(mob).behaviors, data.spawnable_behaviors);

  const auto& health = world().get<zephyrion_interface::health::HealthComponent>(mob);
  EXPECT_EQ(health.health, data.health);
  // A mob starts at full health, with the data's value as its maximum too.
  EXPECT_EQ(health.max_health, data.health);
  EXPECT_EQ(health.shields, 0u);
  EXPECT_EQ(health.armor, 0u);

  // One box per collider entry, at its half extents as written.
  const auto& collider = world().get<physics::Collider>(mob);
  // Fatal, because the loop uses the same index for the shapes and the data entries.
  ASSERT_EQ(collider.shapes.size(), data.colliders.size());
  for (std::size_t i = 0; i < collider.shapes.size(); ++i) {
    EXPECT_EQ(collider.shapes[i].half_extents, data.colliders[i].dimensions);
    EXPECT_EQ(collider.shapes[i].offset, data.colliders[i].position);
    EXPECT_EQ(collider.shapes[i].angle, data.colliders[i].rotation);
  }
  EXPECT_EQ(world().get<physics::RigidBody>(mob).type, physics::BodyType::Dynamic);
  // Segments are expected to carry the same pair, see the hauler test below, so a change for mobs
  // has to be weighed for segments too.
  EXPECT_EQ(world().get<physics::CollisionGroups>(mob), (physics::CollisionGroups{0x41, 0xFFFFFFFD}));
  EXPECT_EQ(world().get<physics::Restitution>(mob).coefficient, 1.0f);
  EXPECT_EQ(world().get<physics::Restitution>(mob).combine_rule, physics::CombineRule::Max);
  EXPECT_EQ(world().get<physics::Friction>(mob).coefficient, 1.0f);
  EXPECT_EQ(world().get<physics::Friction>(mob).combine_rule, physics::CombineRule::Average);
  EXPECT_EQ(world().get<physics::ColliderMassProperties>(mob).density, data.density);
  EXPECT_TRUE(world().get<physics::ActiveEvents>(mob).collision_events);
  EXPECT_TRUE(world().has<zephyrion_interface::states::GameCleanup>(mob));
  EXPECT_FALSE(world().has<sp::BossComponent>(mob));
  EXPECT_EQ(world().has<physics::LockedAxes>(mob), !c.turns);
  EXPECT_EQ(world().has<zephyrion_interface::weapon::WeaponsComponent>(mob), data.weapons.has_value());

  // A mob without children may lack the component altogether, which counts as no thruster.
  const auto* children = world().try_get<engine::ecs::Children>(mob);
  const std::size_t thrusters = children == nullptr ? 0 : children->entities.size();
  EXPECT_EQ(thrusters, c.thruster ? 1u : 0u);
  // The expectation above is not fatal, so the count is asked again before the first child is
  // used.
  if (c.thruster && thrusters == 1) {
    const Entity flame = children->entities[0];
    EXPECT_EQ(world().get<zephyrion_interface::Name>(flame).value, "Thruster");
    // Relative to the mob: the mob stands at (40, 300), yet the flame has x 0 and only the offset
    // from the data. Its scale is 1 for the same reason, not the sprite scale of 3.
    EXPECT_EQ(world().get<Transform>(flame).translation, glm::vec3(0.0f, data.thruster->y_offset, -1.0f));
    EXPECT_EQ(world().get<Transform>(flame).scale, glm::vec3(1.0f));
    EXPECT_FALSE(world().has<physics::RigidBody>(flame));
  }
  // Segments are not children of the mob: a CrustlingRight has three of them and still no children
  // above. Joints alone tie them to it.
  EXPECT_EQ(segments().size(), c.segments);
}

// The first field becomes the test's name, so it must be unique and consist of letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryMobKind,
    ::testing::Values(KindCase{"Pawn", EnemyMobType::Pawn, "Enemy", false, true, 0},
                      KindCase{"Drone", EnemyMobType::Drone, "Enemy", false, true, 0},
                      KindCase{"StraferRight", EnemyMobType::StraferRight, "Enemy", false, true, 0},
                      KindCase{"StraferLeft", EnemyMobType::StraferLeft, "Enemy", false, true, 0},
                      KindCase{"MissileLauncher", EnemyMobType::MissileLauncher, "Enemy", false, true, 0},
                      KindCase{"Missile", EnemyMobType::Missile, "Enemy", true, true, 0},
                      KindCase{"CrustlingRight", EnemyMobType::CrustlingRight, "Enemy", false, false, 3},
                      KindCase{"CrustlingLeft", EnemyMobType::CrustlingLeft, "Enemy", false, false, 3},
                      KindCase{"Ferritharax", EnemyMobType::Ferritharax, "Enemy", false, false, 7},
                      KindCase{"MechaFerritharax", EnemyMobType::MechaFerritharax, "Enemy", false, false, 7},
                      KindCase{"MechaSaucetron", EnemyMobType::MechaSaucetron, "Enemy", false, false, 7},
                      KindCase{"Shelly", EnemyMobType::Shelly, "Enemy", true, false, 0},
                      KindCase{"Hauler2", AllyMobType::Hauler2, "Ally", false, true, 1},
                      KindCase{"Hauler3", AllyMobType::Hauler3, "Ally", false, true, 2},
                      KindCase{"TutorialHauler2", AllyMobType::TutorialHauler2, "Ally", false, true, 1},
                      KindCase{"MoneyAsteroid", NeutralMobType::MoneyAsteroid, "Neutral", true, false, 0},
                      KindCase{"TutorialDrone", NeutralMobType::TutorialDrone, "Neutral", false, false, 0}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

// ------------------------------------------------------------ single rules

class MobSpawn : public testing::MobFixture {};

TEST_F(MobSpawn, TwoRequestsInAFrameGiveTwoMobsInOrderAndTheBossFlagMarksAnyKind) {
  send({EnemyMobType::Pawn, {-50, 0}, {}, true});
  // The Hauler2 also brings a segment, but that has no MobComponent and so does not count among
  // the mobs below.
  send({AllyMobType::Hauler2, {50, 0}, {}, false});
  frame();
  std::vector<Entity> mobs;
  engine::ecs::Query<Entity, const MobComponent&> q(world(), 0, world().change_tick());
  for (auto [e, m] : q) mobs.push_back(e);
  ASSERT_EQ(mobs.size(), 2u);
  // Relies on the query giving mobs in the order they were spawned, which is the order of the
  // requests.
  EXPECT_EQ(world().get<MobComponent>(mobs[0]).mob_type, MobType{EnemyMobType::Pawn});
  EXPECT_TRUE(world().has<sp::BossComponent>(mobs[0]));
  EXPECT_EQ(world().get<MobComponent>(mobs[1]).mob_type, MobType{AllyMobType::Hauler2});
  EXPECT_FALSE(world().has<sp::BossComponent>(mobs[1]));
}

TEST_F(MobSpawn, ThrusterGlowFollowsTheBloomIntensity) {
  const MobData& drone = world().resource<MobsResource>().mobs.at(EnemyMobType::Drone);
  // Pins the data that the numbers below are worked out from, so a changed colour fails here and
  // not in the sums.
  ASSERT_EQ(drone.thruster->bloom_color, (sp::RgbaColor{2.8f, 1.2f, 0.0f, 1.0f}));
  const auto thruster_tint = [&](Entity mob) {
    // A Drone has the thruster as its single child, so the first entry is the flame.
    return world().get<engine::render::Sprite>(world().get<engine::ecs::Children>(mob).entities[0]).tint;
  };
  // The tint is 1 plus the bloom colour times the intensity. With the fixture's starting options
  // nothing is added, which leaves plain white.
  const auto plain = thruster_tint(spawn_mob(EnemyMobType::Drone, {0, 0}));
  EXPECT_FLOAT_EQ(plain.r, 1.0f);
  EXPECT_FLOAT_EQ(plain.g, 1.0f);
  EXPECT_FLOAT_EQ(plain.b, 1.0f);
  EXPECT_FLOAT_EQ(plain.a, 1.0f);
  world().resource_mut<zephyrion_interface::game::GameOptions>().bloom_intensity = 1.0f;
  const auto glowing = thruster_tint(spawn_mob(EnemyMobType::Drone, {0, 0}));
  // At intensity 1: red 1 + 2.8 = 3.8, green 1 + 1.2 = 2.2, blue 1 + 0 = 1. Alpha stays at 1
  // although the bloom colour has an alpha of 1 as well.
  EXPECT_FLOAT_EQ(glowing.r, 3.8f);
  EXPECT_FLOAT_EQ(glowing.g, 2.2f);
  EXPECT_FLOAT_EQ(glowing.b, 1.0f);
  EXPECT_FLOAT_EQ(glowing.a, 1.0f);
  // A damaged stored intensity never reaches the colour.
  world().resource_mut<zephyrion_interface::game::GameOptions>().bloom_intensity = std::nanf("");
  const auto guarded = thruster_tint(spawn_mob(EnemyMobType::Drone, {0, 0}));
  // NaN equals nothing, so this check would fail if the stored value had got through.
  EXPECT_FLOAT_EQ(guarded.r, 1.0f);
}

// What the tree tests compare for a segment: its type, its position without depth, and the joint
// to its parent.
struct Placed {
  sp::MobSegmentType kind;
  glm::vec2 position;
  Entity parent;
  physics::JointDesc joint;
};

// Keeps the order of the given segments, so index i means the same segment in both lists. Each
// entity must have a transform, a segment component and a joint.
std::vector<Placed> placed_segments(engine::ecs::World& world, const std::vector<Entity>& segments) {
  std::vector<Placed> out;
  for (Entity s : segments) {
    const auto& t = world.get<Transform>(s);
    const auto& joint = world.get<physics::ImpulseJoint>(s);
    out.push_back({world.get<mob_segment::MobSegmentComponent>(s).mob_segment_type,
                   {t.translation.x, t.translation.y}, joint.parent, joint.data});
  }
  return out;
}

TEST_F(MobSpawn, AHaulerTrailsItsSegmentsUnturnedAndHingedToTheOneAbove) {
  // The mob is turned by a whole radian to show that its rotation plays no part: the segments
  // still stand straight above it at x 100.
  const Entity hauler = spawn_mob(AllyMobType::Hauler3, {100, 600},
                                  false, glm::angleAxis(1.0f, glm::vec3(0.0f, 0.0f, 1.0f)));
  const std::vector<Entity> segs = segments();
  ASSERT_EQ(segs.size(), 2u);
  const std::vector<Placed> p = placed_segments(world(), segs);
  EXPECT_EQ(p[0].kind, sp::MobSegmentType{sp::NeutralMobSegmentType::HaulerMiddle});
  // The two anchors meet: 600 + 28 from the hauler, plus 30 for the segment's own anchor at -30,
  // gives 658.
  EXPECT_EQ(p[0].position, glm::vec2(100, 658));
  EXPECT_EQ(p[0].parent, hauler);
  EXPECT_EQ(p[0].joint.parent_anchor, glm::vec2(0, 28));
  EXPECT_EQ(p[0].joint.child_anchor, glm::vec2(0, -30));
  EXPECT_EQ(p[0].joint.motor, (physics::AngularMotor{0.0f, 10.0f, 10.0f}));
  EXPECT_EQ(p[1].kind, sp::MobSegmentType{sp::NeutralMobSegmentType::HaulerBack});
  // One hinge further up: 658 + 42 + 30 = 730.
  EXPECT_EQ(p[1].position, glm::vec2(100, 730));
  EXPECT_EQ(p[1].parent, segs[0]);
  EXPECT_EQ(p[1].joint.parent_anchor, glm::vec2(0, 42));
  for (Entity s : segs) {
    const Transform& t = world().get<Transform>(s);
    EXPECT_EQ(t.translation.z, 5.0f);
    EXPECT_EQ(t.scale, glm::vec3(3.0f, 3.0f, 1.0f));
    EXPECT_EQ(t.rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) << "no rotation even under a turned mob";
    // The name follows the segment's own family, not that of the mob, which is an ally.
    EXPECT_EQ(world().get<zephyrion_interface::Name>(s).value, "Neutral");
    EXPECT_EQ(world().get<physics::Velocity>(s), physics::Velocity{});
    EXPECT_FALSE(world().has<physics::LockedAxes>(s));
    EXPECT_EQ(world().get<physics::CollisionGroups>(s), (physics::CollisionGroups{0x41, 0xFFFFFFFD}));
    EXPECT_TRUE(world().get<sp::SpawnableComponent>(s).behaviors.empty());
  }
}

TEST_F(MobSpawn, AFerritharaxBuildsBothArmsDepthFirst) {
  const Entity boss = spawn_mob(EnemyMobType::Ferritharax, {0, 500});
  const std::vector<Entity> segs = segments();
  ASSERT_EQ(segs.size(), 7u);
  const std::vector<Placed> p = placed_segments(world(), segs);
  using S = sp::EnemyMobSegmentType;
  // Depth first: the right chain is complete down to its claw before the left shoulder begins.
  // Positions add up along the chain, parent plus parent anchor minus child anchor. For the right
  // arm that is (147, 558) + (65, -85) - (-28, 80) = (240, 393). The left side is the mirror image
  // in x.
  const std::vector<std::pair<S, glm::vec2>> expected{
      {S::FerritharaxBody, {0, 611}},          {S::FerritharaxRightShoulder, {147, 558}},
      {S::FerritharaxRightArm, {240, 393}},    {S::FerritharaxRightClaw, {168, 341}},
      {S::FerritharaxLeftShoulder, {-147, 558}}, {S::FerritharaxLeftArm, {-240, 393}},
      {S::FerritharaxLeftClaw, {-168, 341}}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(p[i].kind, sp::MobSegmentType{expected[i].first}) << i;
    EXPECT_EQ(p[i].position, expected[i].second) << i;
    EXPECT_EQ(world().get<zephyrion_interface::Name>(segs[i]).value, "Enemy");
  }
  // Each joint names its direct parent: mob, body, shoulder, arm.
  EXPECT_EQ(p[0].parent, boss);
  EXPECT_EQ(p[1].parent, segs[0]);
  EXPECT_EQ(p[2].parent, segs[1]);
  EXPECT_EQ(p[3].parent, segs[2]);
  // The left shoulder goes back to the body, although the right claw was spawned just before it.
  EXPECT_EQ(p[4].parent, segs[0]);
  EXPECT_EQ(p[0].joint.parent_anchor, glm::vec2(0, 60));
  EXPECT_EQ(p[0].joint.child_anchor, glm::vec2(0, -51));
  EXPECT_EQ(p[0].joint.motor, (physics::AngularMotor{0.0f, 50.0f, 50.0f}));
  EXPECT_EQ(p[2].joint.parent_anchor, glm::vec2(65, -85));
  EXPECT_EQ(p[2].joint.child_anchor, glm::vec2(-28, 80));
  // An arm carries its launcher; shoulders none.
  const auto& arm = world().get<mob_segment::MobSegmentComponent>(segs[2]);
  ASSERT_EQ(arm.mob_spawners.count("missile"), 1u);
  EXPECT_EQ(arm.mob_spawners.at("missile").size(), 1u);
  // The period that the launch test for segments counts its frames against.
  EXPECT_FLOAT_EQ(engine::time::to_seconds_f32(arm.mob_spawners.at("missile")[0].timer.duration()), 5.0f);
  EXPECT_TRUE(world().get<mob_segment::MobSegmentComponent>(segs[1]).mob_spawners.empty());
  EXPECT_FALSE(world().has<zephyrion_interface::weapon::WeaponsComponent>(segs[2]));
}

// Compares the joints built for every kind that has segments with the tables they come from,
// without fixed numbers, so new kinds in the data are covered as well.
TEST_F(MobSpawn, EverySegmentedKindHingesEachSegmentAtItsDataAnchors) {
  const auto& segment_data = world().resource<mob_segment::MobSegmentsResource>().mob_segments;
  // The loop walks the table while spawn_mob runs frames, so no system in those frames may add or
  // remove entries.
  for (const auto& [kind, data] : world().resource<MobsResource>().mobs) {
    if (data.mob_segment_anchor_points.empty()) continue;
    // Mobs pile up in the one world. Everything from this index on belongs to the kind being
    // looked at, as segments come in spawn order.
    const std::size_t before = segments().size();
    const Entity mob = spawn_mob(kind, {0, 0});
    const std::vector<Entity> all = segments();
    for (std::size_t i = before; i < all.size(); ++i) {
      const Entity s = all[i];
      const auto& own = segment_data.at(world().get<mob_segment::MobSegmentComponent>(s).mob_segment_type);
      const auto& joint = world().get<physics::ImpulseJoint>(s);
      EXPECT_EQ(joint.data.child_anchor, own.anchor_point);
      // The parent (the mob or an earlier segment of this mob) lists this kind at the joint's anchor.
      const std::vector<MobSegmentAnchorPointData>* anchors = nullptr;
      if (joint.parent == mob) {
        anchors = &data.mob_segment_anchor_points;
      } else {
        // Searches only from this mob's first segment up to the current one. A parent from an
        // earlier mob, or one spawned later than its child, is not found.
        const auto it = std::find(all.begin() + static_cast<std::ptrdiff_t>(before), all.begin() + static_cast<std::ptrdiff_t>(i), joint.parent);
        ASSERT_NE(it, all.begin() + static_cast<std::ptrdiff_t>(i)) << "the parent is spawned before its child";
        const auto& parent_kind = world().get<mob_segment::MobSegmentComponent>(*it).mob_segment_type;
        // The parent has a child here, so its data must hold a list of anchor points.
        anchors = &*segment_data.at(parent_kind).mob_segment_anchor_points;
      }
      // Type and position must match in the same entry; the type alone would accept a segment hung
      // from the wrong anchor.
      const bool listed = std::any_of(anchors->begin(), anchors->end(), [&](const MobSegmentAnchorPointData& a) {
        return a.mob_segment_type == own.mob_segment_type && a.position == joint.data.parent_anchor;
      });
      EXPECT_TRUE(listed) << sp::data_text(kind) << " segment " << i - before;
    }
  }
}

TEST_F(MobSpawn, MechaArmsGetOneWeaponEach) {
  spawn_mob(EnemyMobType::MechaFerritharax, {0, 0});
  std::size_t armed = 0;
  for (Entity s : segments()) {
    if (const auto* weapons = world().try_get<zephyrion_interface::weapon::WeaponsComponent>(s)) {
      ++armed;
      EXPECT_EQ(weapons->weapons.size(), 1u);
    }
  }
  // Two of the seven segments, the arms; the other five must have no weapons.
  EXPECT_EQ(armed, 2u);
}

TEST_F(MobSpawn, AKindWithoutDataStopsTheGameCleanly) {
  // Removes one kind from the table so that the request below asks for something that is not
  // there.
  world().resource_mut<MobsResource>().mobs.erase(EnemyMobType::Shelly);
  // Has to exist before the frame, or the error line would be written before anything captures it.
  zephyrion::testing::CapturedLog log;
  send({EnemyMobType::Shelly, {0, 0}, {}, false});
  try {
    frame();
    FAIL() << "the game went on";
  } catch (const std::out_of_range& error) {
    // The exception leaves frame() and reaches the caller. The same message must also stand in the
    // log, which the last check looks for.
    EXPECT_STREQ(error.what(), "no entry found for key");
  }
  EXPECT_NE(log.text().find("error no entry found for key"), std::string::npos) << log.text();
}

TEST_F(MobSpawn, ACyclicSegmentTreeStopsAtTheDepthBound) {
  // A tree the reader would refuse: a tentacle hinged to itself.
  auto& segment_data = world().resource_mut<mob_segment::MobSegmentsResource>().mob_segments;
  const sp::MobSegmentType tentacle{sp::EnemyMobSegmentType::CrustlingTentacle1};
  auto& entry = segment_data.at(tentacle);
  // The tentacle lists itself as its own child, so following the data alone would never end.
  entry.mob_segment_anchor_points = std::vector<MobSegmentAnchorPointData>{
      {{0.0f, -10.0f}, tentacle, JointType::Revolute, 0.0f, 1.0f, 1.0f}};
  auto& crustling = world().resource_mut<MobsResource>().mobs.at(EnemyMobType::CrustlingRight);
  // A single root makes the tree one chain, so the number of segments equals the depth reached.
  // With more roots the count below would be a multiple of it.
  crustling.mob_segment_anchor_points.resize(1);
  crustling.mob_segment_anchor_points[0].mob_segment_type = tentacle;

  zephyrion::testing::CapturedLog log;
  spawn_mob(EnemyMobType::CrustlingRight, {0, 0});
  EXPECT_EQ(segments().size(), mob_segment::kMaxSegmentDepth);
  // The bound is reported once for the tree and not again for each level on the way back.
  EXPECT_EQ(log.count("error "), 1u) << log.text();
}

// Needs no world: the component is built straight from a data entry with one empty group and one
// filled group.
TEST(MobComponentFromData, SpawnerGroupsWithoutSpawnersAreLeftOut) {
  MobData data;
  data.mob_spawners["empty"] = {};
  data.mob_spawners["missile"] = {
      MobSpawnerData{EnemyMobType::Missile, 4.0f, zephyrion_interface::weapon::SpawnPosition::local({0, -70})}};
  const MobComponent c = MobComponent::from_data(data);
  EXPECT_EQ(c.mob_spawners.count("empty"), 0u);
  ASSERT_EQ(c.mob_spawners.count("missile"), 1u);
  // The timer starts at zero, so the first launch comes after a full period of 4 seconds and not
  // at once.
  EXPECT_EQ(c.mob_spawners.at("missile")[0].timer.elapsed(), engine::time::Duration::zero());
}

}  // namespace
}  // namespace zephyrion::spawnable::mob
