// Every collision event from real physics contacts and overlaps: a mover is
// sent at a still body, bounces off it or passes through it, and the sorted
// events and sounds of the whole encounter are compared.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/src/collision/collision_fixture.hpp"

using namespace collision_test;
using engine::physics::CollisionGroups;
using engine::transform::Transform;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::spawnable::EnemyMobSegmentType;
using zephyrion_interface::spawnable::EnemyMobType;
using zephyrion_interface::spawnable::NeutralMobSegmentType;
namespace ev = zephyrion_interface::collision;
namespace physics = engine::physics;

namespace {

// Each value selects one case of spawn(). Blasts are sensors and bullets are solid, which decides
// whether a meeting starts as an overlap or as a bounce.
enum class K {
  Player,
  Mob,
  SquishyMob,
  Segment,
  NeutralSegment,
  Barrier,
  PassBarrier,
  Consumable,
  Item,
  AllyBlast,
  EnemyBlast,
  AllyBullet,
  EnemyBullet,
};

// Indexed by the integer value of Faction, so the entries must stay in the enum's order.
constexpr std::uint32_t kFaction[] = {0x8, 0x10, 0x20};  // Ally, Enemy, Neutral

// A projectile belongs to bit 0 and its faction's bit, and its filter leaves out its own faction
// and the two lowest bits. An ally one gets groups 0x9 and filter 0xFFFFFFF4; those share no bit,
// so two ally bullets pass each other. An enemy one has groups 0x11 and filter 0xFFFFFFEC, which
// share 0x8 and 0x10 with the ally's, so the two meet.
CollisionGroups projectile_groups(Faction f) {
  const std::uint32_t bit = kFaction[static_cast<int>(f)];
  return CollisionGroups{0x1u | bit, 0xFFFFFFFCu & ~bit};
}

// Spawns a body of kind `k` at `y` moving at `vy`, with the settings the game gives that kind.
Entity spawn(engine::ecs::World& w, K k, float y, float vy, Entity source) {
  Transform at = Transform::from_xyz(0.0f, y, 0.0f);
  // Holds what all the moving kinds share and appends the components of one kind. Collision events
  // have to be switched on per body, rotation is locked so that a box keeps its facing, and full
  // restitution under the Max rule keeps the bounce whatever the other body's value is.
  auto body = [&](auto&&... extra) {
    return w.spawn(at, physics::RigidBody::dynamic(), physics::LockedAxes::rotation(), physics::Collider::cuboid(10, 10),
                   physics::Velocity{{0.0f, vy}, 0.0f}, physics::ActiveEvents{true},
                   physics::Restitution{1.0f, physics::CombineRule::Max}, extra...);
  };
  // The filter lacks only 0x2, the group of the pass barrier. Mobs and segments therefore meet
  // each other (0x41 is inside the filter) but go through that barrier.
  const CollisionGroups mob_groups{0x41, 0xFFFFFFFD};
  switch (k) {
    // A player gets both the player mark and the outgoing damage, as overlaps look for the first
    // and contacts for the second. It has no collision groups, so neither kind of barrier lets it
    // through.
    case K::Player: return body(zephyrion_interface::player::PlayerComponent{}, player_damage(10));
    case K::Mob: return body(mob(EnemyMobType::Pawn, 20), mob_groups);
    case K::SquishyMob: return body(mob(EnemyMobType::Drone, 30, CollisionSoundType::Squishy), mob_groups);
    case K::Segment: return body(segment(EnemyMobSegmentType::FerritharaxBody, 40), mob_groups);
    // The only squishy segment here, so cases using it can tell a squishy sound from a normal one.
    case K::NeutralSegment:
      return body(segment(NeutralMobSegmentType::HaulerBack, 50, CollisionSoundType::Squishy), mob_groups);
    // Fixed, so it stays in place when hit, and far wider than the movers. Having no groups, it
    // stops mobs as well as players.
    case K::Barrier:
      return w.spawn(at, physics::RigidBody::fixed(), physics::Collider::cuboid(500, 15), physics::ActiveEvents{true},
                     physics::Restitution{1.0f}, zephyrion_interface::objective::ArenaBarrierComponent{});
    // Differs from Barrier only in its groups. Its own filter would accept a mob (0x41 shares 0x40
    // with it), but the filters of mobs and projectiles lack 0x2, and a pair needs both sides to
    // agree.
    case K::PassBarrier:
      return w.spawn(at, physics::RigidBody::fixed(), physics::Collider::cuboid(500, 15), physics::ActiveEvents{true},
                     CollisionGroups{0x2, 0xFFFFFFFE}, zephyrion_interface::objective::ArenaBarrierComponent{});
    // A sensor reports overlaps without pushing back, so the mover goes on through it.
    case K::Consumable: return body(physics::Sensor{}, zephyrion_interface::spawnable::ConsumableComponent{});
    case K::Item: return body(physics::Sensor{}, zephyrion_interface::spawnable::ItemComponent{});
    case K::AllyBlast:
      return body(physics::Sensor{}, projectile_groups(Faction::Ally),
                  projectile(ProjectileType::blast(Faction::Ally), 5, source));
    case K::EnemyBlast:
      return body(physics::Sensor{}, projectile_groups(Faction::Enemy),
                  projectile(ProjectileType::blast(Faction::Enemy), 6, source));
    case K::AllyBullet:
      return body(projectile_groups(Faction::Ally), projectile(ProjectileType::bullet(Faction::Ally), 7, source));
    case K::EnemyBullet:
      return body(projectile_groups(Faction::Enemy), projectile(ProjectileType::bullet(Faction::Enemy), 8, source));
  }
  // Not reached for the kinds listed in K, each of which returns from the switch. It gives the
  // function a value on every path.
  return {};
}

// One encounter. The expected events are a function because the entities they name exist only once
// the case's world has been filled.
struct Case {
  std::string name;
  K still, mover;
  // The expected events for (still, mover, the projectiles' source).
  std::function<std::vector<SortedCollisionEvent>(Entity, Entity, Entity)> expected;
  // Expected sounds of the whole encounter, in order. An empty list means that silence is checked
  // too.
  std::vector<SoundEffectType> sounds;
  // Two parties of one rank: the pair of events may come in either order
  // (the engine's order of the pair decides; the raw-event tests pin that).
  bool either_order = false;
};

}  // namespace

TEST(CollisionSortingWithPhysics, EveryEventFromTheRightPairAndNothingFromExcludedPairs) {
  using V = std::vector<SortedCollisionEvent>;
  const auto normal = SoundEffectType::collision_sound(CollisionSoundType::Normal);
  const auto squishy = SoundEffectType::collision_sound(CollisionSoundType::Squishy);
  // In the lambdas `s` is the still entity, `m` the mover and `src` the projectiles' source. The
  // damage numbers are those set in spawn(): player 10, pawn 20, drone 30, enemy segment 40,
  // neutral segment 50, ally blast 5, enemy blast 6, ally bullet 7 and enemy bullet 8.
  const Case cases[] = {
      {"player bounces off a mob", K::Mob, K::Player,
       [](Entity s, Entity m, Entity) { return V{ev::PlayerToMobContact{m, s, 10, 20}}; }, {normal}},
      {"player bounces off a segment", K::NeutralSegment, K::Player,
       [](Entity s, Entity m, Entity) { return V{ev::PlayerToMobSegmentContact{m, s, 10, 50}}; }, {squishy}},
      {"a bullet bounces off a player", K::Player, K::EnemyBullet,
       [](Entity s, Entity m, Entity) { return V{ev::PlayerToProjectileContact{s, m, Faction::Enemy, 8}}; }, {}},
      {"an enemy blast passes through a player", K::Player, K::EnemyBlast,
       [](Entity s, Entity m, Entity) {
         // A blast gives two events: the intersection when the overlap begins and the contact when
         // it ends. The contact sorter acts on the end of any touch, sensor or not.
         return V{ev::PlayerToProjectileIntersection{s, m, Faction::Enemy, 6},
                  ev::PlayerToProjectileContact{s, m, Faction::Enemy, 6}};
       },
       {}},
      {"player passes over a consumable", K::Consumable, K::Player,
       [](Entity s, Entity m, Entity) { return V{ev::PlayerToConsumableIntersection{m, s}}; }, {}},
      {"player passes over an item", K::Item, K::Player,
       [](Entity s, Entity m, Entity) { return V{ev::PlayerToItemIntersection{m, s}}; }, {}},
      {"a bullet bounces off a mob", K::Mob, K::AllyBullet,
       [](Entity s, Entity m, Entity src) {
         return V{ev::MobToProjectileContact{s, m, Faction::Enemy, Faction::Ally, 7, src}};
       },
       {}},
      {"an ally blast passes through a mob", K::Mob, K::AllyBlast,
       [](Entity s, Entity m, Entity src) {
         // Both events carry the full damage and the source, so whoever reads them must choose one
         // kind if a blast is to hurt only once.
         return V{ev::MobToProjectileIntersection{s, m, Faction::Enemy, Faction::Ally, 5, src},
                  ev::MobToProjectileContact{s, m, Faction::Enemy, Faction::Ally, 5, src}};
       },
       {}},
      {"a bullet bounces off a segment", K::Segment, K::AllyBullet,
       [](Entity s, Entity m, Entity) {
         return V{ev::MobSegmentToProjectileContact{s, m, Faction::Enemy, Faction::Ally, 7}};
       },
       {SoundEffectKind::BulletBounce}},
      {"a blast passes through a segment", K::Segment, K::AllyBlast,
       [](Entity s, Entity m, Entity) {
         // Two events but a single bounce sound, which belongs to the contact at the end of the
         // overlap.
         return V{ev::MobSegmentToProjectileIntersection{s, m, Faction::Enemy, Faction::Ally, 5},
                  ev::MobSegmentToProjectileContact{s, m, Faction::Enemy, Faction::Ally, 5}};
       },
       {SoundEffectKind::BulletBounce}},
      {"two mobs bounce", K::Mob, K::SquishyMob,
       [](Entity s, Entity m, Entity) {
         // Each mob's event carries the damage of the other: the pawn takes the drone's 30 and the
         // drone takes the pawn's 20. One squishy party is enough to make the sound squishy.
         return V{ev::MobToMobContact{s, 30}, ev::MobToMobContact{m, 20}};
       },
       {squishy}, true},
      {"a mob bounces off a segment", K::Segment, K::Mob,
       [](Entity s, Entity m, Entity) { return V{ev::MobToMobSegmentContact{m, s, 20, 40}}; }, {normal}},
      {"two segments bounce", K::Segment, K::NeutralSegment,
       [](Entity s, Entity m, Entity) {
         return V{ev::MobSegmentToMobSegmentContact{s, 50}, ev::MobSegmentToMobSegmentContact{m, 40}};
       },
       {squishy}, true},
      {"bullets of two sides bounce", K::EnemyBullet, K::AllyBullet,
       [](Entity s, Entity m, Entity) {
         // Each bullet's event names that bullet's own faction and carries no damage.
         return V{ev::ProjectileToProjectileContact{s, Faction::Enemy},
                  ev::ProjectileToProjectileContact{m, Faction::Ally}};
       },
       {}, true},
      {"a mob bounces off a barrier", K::Barrier, K::Mob,
       [](Entity, Entity m, Entity) { return V{ev::MobToBarrierContact{m}}; }, {SoundEffectKind::BarrierBounce}},
      {"a player bounces off a barrier", K::Barrier, K::Player, [](Entity, Entity, Entity) { return V{}; },
       {SoundEffectKind::BarrierBounce}},
      {"a player bounces off a pass barrier", K::PassBarrier, K::Player, [](Entity, Entity, Entity) { return V{}; },
       {SoundEffectKind::BarrierBounce}},
      // Pairs that give nothing: excluded by the groups, or by the rows.
      {"a mob passes a pass barrier", K::PassBarrier, K::Mob, [](Entity, Entity, Entity) { return V{}; }, {}},
      {"a bullet passes a pass barrier", K::PassBarrier, K::EnemyBullet, [](Entity, Entity, Entity) { return V{}; },
       {}},
      {"bullets of one side pass each other", K::AllyBullet, K::AllyBullet,
       [](Entity, Entity, Entity) { return V{}; }, {}},
      {"a blast crosses a bullet of the other side", K::EnemyBullet, K::AllyBlast,
       [](Entity, Entity, Entity) { return V{}; }, {}},
      {"two players bounce", K::Player, K::Player, [](Entity, Entity, Entity) { return V{}; }, {}},
      {"a mob passes over a consumable", K::Consumable, K::Mob, [](Entity, Entity, Entity) { return V{}; }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sorting s(true);
    auto& w = s.h.world();
    // Has a transform but no collider, so it takes no part in the encounter and serves only as an
    // identity to find again in the events.
    const Entity source = w.spawn(Transform{});
    const Entity still = spawn(w, c.still, 0.0f, 0.0f, source);
    // Starts 70 above the still body and moves down at 400 per second. The centres would meet
    // after 70 / 400 = 0.175 seconds, about 11 frames, which leaves most of the second for the
    // parting and for any unwanted extra event to show.
    const Entity mover = spawn(w, c.mover, 70.0f, -400.0f, source);
    std::vector<SortedCollisionEvent> events;
    std::vector<SoundEffectType> sounds;
    for (int frame = 0; frame < 60; ++frame) {  // about one second of play
      s.h.frames(1);
      // Events are gathered after every frame, since the start and the end of a touch fall in
      // different frames. The lists then hold the whole encounter in order.
      for (auto& e : s.take_sorted()) events.push_back(e);
      for (auto& e : s.take_sounds()) sounds.push_back(e);
    }
    auto expected = c.expected(still, mover, source);
    // Turns the expected pair round only if the first event that came equals the second expected
    // one. The size check guards the indexing, and a wrong event still fails the comparison below.
    // Rows that set either_order must expect exactly two events.
    if (c.either_order && events.size() == 2 && events[0] == expected[1]) std::swap(expected[0], expected[1]);
    EXPECT_EQ(events, expected);
    EXPECT_EQ(sounds, c.sounds);
  }
}
