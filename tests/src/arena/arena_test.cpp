// The arena: barriers, glows and the despawn gate built on entering Game, and
// what the gate removes and reports.

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"
#include "engine/physics/plugin.hpp"
#include "engine/transform/transform.hpp"
#include "src/arena/arena.hpp"
#include "src/sets.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/name.hpp"
#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::arena {
namespace {

namespace ecs = engine::ecs;
namespace physics = engine::physics;
namespace sp = zephyrion_interface::spawnable;
using engine::transform::Transform;
using zephyrion_interface::Name;
using zephyrion_interface::objective::ArenaBarrierComponent;
using zephyrion_interface::objective::MobReachedBottomGateEvent;
using zephyrion_interface::states::AppStates;
using zephyrion_interface::states::GameCleanup;
using zephyrion_interface::states::GameStates;
using MobComponent = spawnable::mob::MobComponent;
using MobSegmentComponent = spawnable::mob::mob_segment::MobSegmentComponent;

// One log resource per event type. A recording system fills it and take() empties it.
template <class E>
struct Recorded {
  std::vector<E> events;
};

// Builds a headless app around the arena plugin and parks it in MainMenu, so each test decides
// when Game is entered. Tests look at the result through named(), which finds entities by name,
// and take(), which returns the recorded events.
class Arena : public ::testing::Test {
 protected:
  // Without physics only the collision event type is registered, so a test can send hand-made
  // collisions. With physics the real plugin produces them.
  explicit Arena(bool with_physics = false) {
    auto& app = h.app();
    app.init_state(AppStates::MainMenu);
    app.init_state(GameStates::Playing);
    app.insert_resource(zephyrion_interface::game::GameParametersResource{.sprite_scale = 3.0f});
    // The fixture fixes the order of the Game entry sets itself, since the arena plugin is added
    // here without the rest of the game.
    app.configure_sets(ecs::OnEnter(AppStates::Game),
                       ecs::chain_sets(GameEnterSet::Initialize, GameEnterSet::BuildLevel, GameEnterSet::SpawnPlayer,
                                       GameEnterSet::BuildUi));
    // Leaving Game removes everything marked GameCleanup. The test that enters Game twice depends
    // on this.
    app.add_systems(ecs::OnExit(AppStates::Game), ecs::system(ecs::clear_state_system<GameCleanup>));
    app.add_event<sp::SpawnEffectEvent>();
    if (with_physics) {
      app.add_plugins(physics::PhysicsPlugin{});
    } else {
      app.add_event<physics::EntityCollisionEvent>();
    }
    app.add_plugins(ArenaPlugin{});
    record<sp::SpawnEffectEvent>();
    record<MobReachedBottomGateEvent>();
    // Runs one frame in MainMenu, so the app has settled before a test asks for a state change.
    h.frames(1);
  }

  // The recorder runs in Last, so an event sent earlier in a frame is in the log when that frame
  // ends.
  template <class E>
  void record() {
    h.app().init_resource<Recorded<E>>();
    h.app().add_systems(engine::app::Last,
                        ecs::system([](ecs::EventReader<E> reader, ecs::ResMut<Recorded<E>> out) {
                          reader.for_each([&](const E& e) { out->events.push_back(e); });
                        }));
  }
  // Hands out the log and leaves an empty one behind, so each call returns only what was recorded
  // since the previous call.
  template <class E>
  std::vector<E> take() {
    return std::exchange(h.world().resource_mut<Recorded<E>>().events, {});
  }

  // The name must match in full, so asking for "Barrier" does not return the "Spawnables-Pass
  // Barrier" entities. Results keep the query's order, which the wall test compares with its table
  // by index.
  std::vector<ecs::Entity> named(const std::string& name) {
    std::vector<ecs::Entity> out;
    for (auto [e, n] : ecs::Query<ecs::Entity, const Name&>(h.world(), 0, h.world().change_tick())) {
      if (n.value == name) out.push_back(e);
    }
    return out;
  }
  // Looks the gate up afresh on each call, so it stays right after the arena is rebuilt. With no
  // gate present, at(0) throws instead of reading past the end.
  ecs::Entity gate() { return named("Despawn Gate").at(0); }

  testing::HeadlessApp h;
};

TEST_F(Arena, EnteringGameBuildsTheWallsThePassBarriersAndTheGate) {
  h.go_to(AppStates::Game);
  // Sizes are half extents: {500, 15} is a wall 1000 wide and 30 high.
  struct Wall {
    glm::vec2 position;
    glm::vec2 half_extents;
    physics::CollisionGroups groups;
  };
  // The first mask holds bit 1 alone and the second holds all bits but bit 0. A mob whose second
  // mask lacks bit 1 passes these barriers, as the physics test at the end shows.
  const physics::CollisionGroups pass{0x2u, 0xFFFFFFFEu};
  const std::vector<Wall> pass_barriers{{{0, 360}, {500, 15}, pass}, {{0, -360}, {500, 15}, pass}};
  // These close the left, right and top and keep the default groups. The side walls reach from y
  // -5000 to 5000, well past the gate. No plain barrier closes the bottom.
  const std::vector<Wall> barriers{
      {{500, 0}, {15, 5000}, {}}, {{-500, 0}, {15, 5000}, {}}, {{0, 2250}, {1500, 15}, {}}};
  for (const auto& [name, walls] : {std::pair{std::string("Spawnables-Pass Barrier"), pass_barriers},
                                    std::pair{std::string("Barrier"), barriers}}) {
    const std::vector<ecs::Entity> found = named(name);
    // Must stop the test on a wrong count, because the loop below indexes found by the table's
    // length.
    ASSERT_EQ(found.size(), walls.size()) << name;
    for (std::size_t i = 0; i < walls.size(); ++i) {
      SCOPED_TRACE(name + " " + std::to_string(i));
      ecs::World& w = h.world();
      const ecs::Entity e = found[i];
      EXPECT_EQ(w.get<Transform>(e).translation, glm::vec3(walls[i].position, 0.0f));
      EXPECT_EQ(w.get<Transform>(e).rotation, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      EXPECT_EQ(w.get<physics::Collider>(e), physics::Collider::cuboid(walls[i].half_extents.x, walls[i].half_extents.y));
      EXPECT_EQ(w.get<physics::RigidBody>(e), physics::RigidBody::fixed());
      EXPECT_EQ(w.get<physics::CollisionGroups>(e), walls[i].groups);
      EXPECT_EQ(w.get<physics::Restitution>(e).coefficient, 1.0f);
      EXPECT_EQ(w.get<physics::Restitution>(e).combine_rule, physics::CombineRule::Average);
      EXPECT_EQ(w.get<physics::Friction>(e).coefficient, 0.0f);
      EXPECT_TRUE(w.get<physics::ActiveEvents>(e).collision_events);
      EXPECT_TRUE(w.has<ArenaBarrierComponent>(e));
      EXPECT_TRUE(w.has<GameCleanup>(e));
    }
  }
  ecs::World& w = h.world();
  // With a half height of 25 the gate covers y from -625 to -575, entirely below the lower pass
  // barrier at -360.
  EXPECT_EQ(w.get<Transform>(gate()).translation, glm::vec3(0.0f, -600.0f, 0.0f));
  EXPECT_EQ(w.get<physics::Collider>(gate()), physics::Collider::cuboid(500.0f, 25.0f));
  // A sensor without a rigid body reports overlaps but pushes nothing back, so bodies can enter
  // the gate.
  EXPECT_TRUE(w.has<physics::Sensor>(gate()));
  EXPECT_FALSE(w.has<physics::RigidBody>(gate()));
  EXPECT_FALSE(w.has<ArenaBarrierComponent>(gate()));
  EXPECT_TRUE(w.has<GameCleanup>(gate()));
}

TEST_F(Arena, FourGlowsAlongThePassBarriersAndSideWalls) {
  h.go_to(AppStates::Game);
  const auto glows = take<sp::SpawnEffectEvent>();
  ASSERT_EQ(glows.size(), 4u);
  // glm takes w first. 0.7071 is both the cosine and the sine of 45 degrees, so this quaternion is
  // a turn of 90 degrees about z, which stands the glow upright along a side wall.
  const glm::quat none(1.0f, 0.0f, 0.0f, 0.0f), quarter(0.70710677f, 0.0f, 0.0f, 0.70710677f);
  // Each glow lies 5 units inside its wall's centre line: 355 against 360 and 495 against 500. The
  // comparison goes by index, so the order of sending matters too.
  const Transform expected[] = {{{0, -355, 1}, none, {10, 3, 1}},
                                {{0, 355, 1}, none, {10, 3, 1}},
                                {{495, 0, 1}, quarter, {7.3f, 3, 1}},
                                {{-495, 0, 1}, quarter, {7.3f, 3, 1}}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(glows[i].effect_type, sp::EffectType(sp::EffectType::Variant::BarrierGlow));
    EXPECT_EQ(glows[i].transform.translation, expected[i].translation) << i;
    EXPECT_EQ(glows[i].transform.rotation, expected[i].rotation) << i;
    EXPECT_EQ(glows[i].transform.scale, expected[i].scale) << i;
    EXPECT_EQ(glows[i].text, std::nullopt);
  }
}

TEST_F(Arena, ReenteringGameBuildsOneArenaAgain) {
  h.go_to(AppStates::Game);
  h.go_to(AppStates::GameOver);
  EXPECT_TRUE(named("Barrier").empty());
  h.go_to(AppStates::Game);
  // Without the cleanup on leaving, the second entry would add to the first and give 6 barriers
  // instead of 3.
  EXPECT_EQ(named("Barrier").size(), 3u);
  EXPECT_EQ(named("Spawnables-Pass Barrier").size(), 2u);
  EXPECT_EQ(named("Despawn Gate").size(), 1u);
}

sp::SpawnableComponent spawnable_of(sp::SpawnableType type) { return sp::SpawnableComponent{.spawnable_type = type}; }

MobComponent mob(sp::MobType type, std::optional<sp::DefenseInteraction> interaction) {
  MobComponent m;
  m.mob_type = type;
  m.defense_interaction = interaction;
  return m;
}

MobSegmentComponent segment(sp::MobSegmentType type, std::optional<sp::DefenseInteraction> interaction) {
  MobSegmentComponent s;
  s.mob_segment_type = type;
  s.defense_interaction = interaction;
  return s;
}

TEST_F(Arena, TheGateRemovesSpawnablesThatEnterItAndReportsDefenseInteractions) {
  h.go_to(AppStates::Game);
  ecs::World& w = h.world();
  const sp::MobType pawn(sp::EnemyMobType::Pawn), asteroid(sp::NeutralMobType::MoneyAsteroid),
      drone(sp::NeutralMobType::TutorialDrone);
  const sp::MobSegmentType back(sp::NeutralMobSegmentType::HaulerBack);
  using Kind = physics::CollisionEvent::Kind;
  // sensor and removed are copied into the collision event; despawned and report are the outcome
  // expected after one frame.
  struct Case {
    std::string what;
    ecs::Entity entity;
    Kind kind;
    bool sensor, removed, despawned;
    std::optional<MobReachedBottomGateEvent> report;
  };
  // Spawned before the table so that a child can be attached. Its despawn must take the child
  // along, and its dead handle is used again at the end.
  const ecs::Entity damaging = w.spawn(spawnable_of(pawn), mob(pawn, sp::DefenseInteraction::damage(12)));
  const ecs::Entity child = w.spawn(Transform{});
  ecs::set_parent(w, child, damaging);
  // Removal needs a started sensor overlap, a body not flagged as removed and a
  // SpawnableComponent. A report also needs a defense interaction: the asteroid and the consumable
  // vanish silently, while damage 0 is still reported. The last row has a mob component but is not
  // a spawnable, so it stays.
  const std::vector<Case> cases{
      {"an enemy with damage", damaging, Kind::Started, true, false, true,
       MobReachedBottomGateEvent{pawn, std::nullopt, sp::DefenseInteraction::damage(12)}},
      {"a hauler segment with healing", w.spawn(spawnable_of(back), segment(back, sp::DefenseInteraction::heal(10))),
       Kind::Started, true, false, true,
       MobReachedBottomGateEvent{std::nullopt, back, sp::DefenseInteraction::heal(10)}},
      {"a tutorial drone with damage 0", w.spawn(spawnable_of(drone), mob(drone, sp::DefenseInteraction::damage(0))),
       Kind::Started, true, false, true,
       MobReachedBottomGateEvent{drone, std::nullopt, sp::DefenseInteraction::damage(0)}},
      {"a mob without interaction", w.spawn(spawnable_of(asteroid), mob(asteroid, std::nullopt)), Kind::Started, true,
       false, true, std::nullopt},
      {"a consumable", w.spawn(spawnable_of(sp::ConsumableType::Money1)), Kind::Started, true, false, true,
       std::nullopt},
      {"a stopped overlap", w.spawn(spawnable_of(pawn), mob(pawn, sp::DefenseInteraction::damage(8))), Kind::Stopped,
       true, false, false, std::nullopt},
      {"a plain contact", w.spawn(spawnable_of(pawn), mob(pawn, sp::DefenseInteraction::damage(8))), Kind::Started,
       false, false, false, std::nullopt},
      {"a removed body", w.spawn(spawnable_of(pawn), mob(pawn, sp::DefenseInteraction::damage(8))), Kind::Started,
       true, true, false, std::nullopt},
      {"no spawnable", w.spawn(mob(pawn, sp::DefenseInteraction::damage(8))), Kind::Started, true, false, false,
       std::nullopt},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    // The gate stands first or second in the event.
    const bool gate_first = i % 2 == 0;
    // The event is written straight into the queue, so no bodies or colliders are needed for these
    // cases.
    w.resource_mut<ecs::Events<physics::EntityCollisionEvent>>().send(
        physics::EntityCollisionEvent{c.kind, gate_first ? gate() : c.entity, gate_first ? c.entity : gate(),
                                      c.sensor, c.removed});
    h.frames(1);
    EXPECT_EQ(w.alive(c.entity), !c.despawned);
    // Emptying the log in each round keeps one case's report from being counted in the next.
    const auto reports = take<MobReachedBottomGateEvent>();
    if (c.report) {
      ASSERT_EQ(reports.size(), 1u);
      EXPECT_EQ(reports[0].mob_type, c.report->mob_type);
      EXPECT_EQ(reports[0].mob_segment_type, c.report->mob_segment_type);
      EXPECT_EQ(reports[0].defense_interaction, c.report->defense_interaction);
    } else {
      EXPECT_TRUE(reports.empty());
    }
  }
  EXPECT_FALSE(w.alive(child));
  // An event between two other entities, or naming one that is gone, changes nothing.
  const ecs::Entity a = w.spawn(spawnable_of(pawn)), b = w.spawn(spawnable_of(pawn));
  w.resource_mut<ecs::Events<physics::EntityCollisionEvent>>().send({Kind::Started, a, b, true, false});
  // damaging was despawned by the first case, so this event names a dead entity and the gate has
  // to cope with that.
  w.resource_mut<ecs::Events<physics::EntityCollisionEvent>>().send({Kind::Started, gate(), damaging, true, false});
  h.frames(1);
  EXPECT_TRUE(w.alive(a) && w.alive(b));
  EXPECT_TRUE(take<MobReachedBottomGateEvent>().empty());
}

// TEST_F builds its fixture through the default constructor, so the physics choice needs a class
// of its own.
class ArenaPhysics : public Arena {
 protected:
  ArenaPhysics() : Arena(true) {}
};

TEST_F(ArenaPhysics, APlayerIsStoppedAboveTheGateWhileAMobFallsThrough) {
  h.go_to(AppStates::Game);
  ecs::World& w = h.world();
  const sp::MobType pawn(sp::EnemyMobType::Pawn);
  // Both bodies start at y -200 moving down at 300 units per second, so they differ only in their
  // groups and in the mob components added below.
  auto body = [&](float x, physics::CollisionGroups groups) {
    return w.spawn(Transform::from_xyz(x, -200.0f, 0.0f), physics::RigidBody::dynamic(),
                   physics::Collider::cuboid(10.0f, 10.0f), groups, physics::ActiveEvents{},
                   physics::Velocity{{0.0f, -300.0f}, 0.0f});
  };
  const ecs::Entity player = body(-200.0f, physics::CollisionGroups{});
  // The second mask 0xFFFFFFFD leaves out bit 1, the only bit in the pass barriers' first mask, so
  // the lower barrier does not stop this body. The player's default groups do collide with it.
  const ecs::Entity falling = body(200.0f, physics::CollisionGroups{0x41u, 0xFFFFFFFDu});
  w.insert(falling, spawnable_of(pawn));
  w.insert(falling, mob(pawn, sp::DefenseInteraction::damage(10)));
  std::vector<MobReachedBottomGateEvent> reports;
  // Ends as soon as the mob is gone; 200 frames is the limit if it never is. Its lower edge has
  // 365 units to fall from -210 to the gate's top at -575.
  for (int i = 0; i < 200 && w.alive(falling); ++i) {
    h.frames(1);
    // Collected in every frame, including the one in which the mob disappears, so the total also
    // reveals a second report for the same fall.
    for (auto& r : take<MobReachedBottomGateEvent>()) reports.push_back(r);
  }
  EXPECT_FALSE(w.alive(falling));
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].defense_interaction, sp::DefenseInteraction::damage(10));
  ASSERT_TRUE(w.alive(player));
  // The barrier's upper edge is at -345, so a player with half height 10 rests near -335. The
  // looser limit of -360, the barrier's centre, leaves room for some penetration.
  EXPECT_GT(w.get<Transform>(player).translation.y, -360.0f);
}

}  // namespace
}  // namespace zephyrion::arena
