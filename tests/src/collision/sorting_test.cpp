// The sorting rules, fed with raw collision events directly.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/src/collision/collision_fixture.hpp"

using namespace collision_test;
using engine::physics::EntityCollisionEvent;
using zephyrion_interface::audio::SoundEffectKind;
using zephyrion_interface::spawnable::AllyMobType;
using zephyrion_interface::spawnable::EnemyMobSegmentType;
using zephyrion_interface::spawnable::EnemyMobType;
using zephyrion_interface::spawnable::NeutralMobSegmentType;
using zephyrion_interface::spawnable::NeutralMobType;
namespace ev = zephyrion_interface::collision;
using Kind = engine::physics::CollisionEvent::Kind;

namespace {

// One entity of each kind the sorters know, plus one of no kind and one despawned.
// Contacts know a player by its outgoing damage, overlaps by its player mark:
// `rammer` has only the one, `marked` only the other.
struct Cast {
  Entity player, player2, enemy_mob, enemy_mob2, ally_mob, neutral_mob, enemy_segment, neutral_segment,
      squishy_segment, barrier, consumable, item, ally_blast, enemy_blast, ally_bullet, enemy_bullet, rock, gone,
      rammer, marked;
  // The order matters: projectiles store their source by value, so both players and both enemy
  // mobs have to be spawned before the projectiles that name them.
  explicit Cast(engine::ecs::World& w) {
    // The two players and most of the others have different damages, so an event that carries the
    // wrong party's number is noticed. `player` and `enemy_mob` both have 10; the rows with
    // `enemy_mob2` (25) tell those two fields apart.
    player = w.spawn(zephyrion_interface::player::PlayerComponent{}, player_damage(10));
    player2 = w.spawn(zephyrion_interface::player::PlayerComponent{}, player_damage(15));
    enemy_mob = w.spawn(mob(EnemyMobType::Pawn, 10));
    // The only squishy mob, needed for the rows in which one party's sound overrides the normal
    // one.
    enemy_mob2 = w.spawn(mob(EnemyMobType::Drone, 25, CollisionSoundType::Squishy));
    ally_mob = w.spawn(mob(AllyMobType::Hauler2, 3));
    neutral_mob = w.spawn(mob(NeutralMobType::MoneyAsteroid, 4));
    enemy_segment = w.spawn(segment(EnemyMobSegmentType::FerritharaxBody, 20));
    neutral_segment = w.spawn(segment(NeutralMobSegmentType::HaulerBack, 6));
    squishy_segment = w.spawn(segment(EnemyMobSegmentType::CrustlingTentacle1, 7, CollisionSoundType::Squishy));
    barrier = w.spawn(zephyrion_interface::objective::ArenaBarrierComponent{});
    consumable = w.spawn(zephyrion_interface::spawnable::ConsumableComponent{});
    item = w.spawn(zephyrion_interface::spawnable::ItemComponent{});
    // Each of the four live projectiles has a source of its own, so the source in a mob's event
    // shows which projectile it was read from.
    ally_blast = w.spawn(projectile(ProjectileType::blast(Faction::Ally), 11, player));
    enemy_blast = w.spawn(projectile(ProjectileType::blast(Faction::Enemy), 12, enemy_mob));
    ally_bullet = w.spawn(projectile(ProjectileType::bullet(Faction::Ally), 13, player2));
    enemy_bullet = w.spawn(projectile(ProjectileType::bullet(Faction::Enemy), 14, enemy_mob2));
    // Has a transform and none of the components that the sorters look for, so it stands for a
    // thing of no kind.
    rock = w.spawn(engine::transform::Transform{});
    // Spawned as a complete bullet and then despawned, so that the handle is a real one gone
    // stale. A sorter that meets it has to find no components and give no event; its damage of 99
    // appears in no expected row.
    gone = w.spawn(projectile(ProjectileType::bullet(Faction::Enemy), 99, enemy_mob));
    w.despawn(gone);
    rammer = w.spawn(player_damage(5));
    marked = w.spawn(zephyrion_interface::player::PlayerComponent{});
  }
};

// The end of a touch, with `a` and `b` in the order the engine reports them. The defaults describe
// two solid bodies parting while both still exist.
EntityCollisionEvent stopped(Entity a, Entity b, bool sensor = false, bool removed = false) {
  return {Kind::Stopped, a, b, sensor, removed};
}
// The beginning of a touch. The sensor flag defaults to true here because the overlap sorter
// ignores started events without it.
EntityCollisionEvent started(Entity a, Entity b, bool sensor = true, bool removed = false) {
  return {Kind::Started, a, b, sensor, removed};
}

// A raw event and what must come of it. Both are functions of the cast, because each row runs in a
// new world with new entities.
struct SortCase {
  std::string name;
  std::function<EntityCollisionEvent(const Cast&)> raw;
  std::function<std::vector<SortedCollisionEvent>(const Cast&)> expected;
  std::vector<SoundEffectType> sounds;
};

// Set up before any test body runs, so cases() may use these two when it is called from a test.
const auto kNormal = SoundEffectType::collision_sound(CollisionSoundType::Normal);
const auto kSquishy = SoundEffectType::collision_sound(CollisionSoundType::Squishy);

// The table in two parts: contacts, acted on when they stop, then overlaps, acted on when they
// start. Several rows report the pair the other way round from the expected event, to show that
// the sorter puts the parties in a fixed order by kind.
std::vector<SortCase> cases() {
  using V = std::vector<SortedCollisionEvent>;
  // Shared by the rows that expect no event. Such a row may still expect a sound, as a player or a
  // segment leaving a barrier does.
  auto none = [](const Cast&) { return V{}; };
  return {
      // ---- contacts, acted on when they end
      {"player leaves a mob", [](const Cast& c) { return stopped(c.player, c.enemy_mob); },
       [](const Cast& c) { return V{ev::PlayerToMobContact{c.player, c.enemy_mob, 10, 10}}; }, {kNormal}},
      {"mob leaves a player (reported the other way round)", [](const Cast& c) { return stopped(c.enemy_mob2, c.player); },
       [](const Cast& c) { return V{ev::PlayerToMobContact{c.player, c.enemy_mob2, 10, 25}}; }, {kSquishy}},
      {"a started contact is not acted on", [](const Cast& c) { return started(c.player, c.enemy_mob, false); }, none,
       {}},
      {"a stopped contact flagged sensor and removed still counts",
       [](const Cast& c) { return stopped(c.enemy_mob, c.player, true, true); },
       [](const Cast& c) { return V{ev::PlayerToMobContact{c.player, c.enemy_mob, 10, 10}}; }, {kNormal}},
      {"player leaves a barrier: only the bounce sound", [](const Cast& c) { return stopped(c.barrier, c.player); },
       none, {SoundEffectKind::BarrierBounce}},
      {"player leaves a segment", [](const Cast& c) { return stopped(c.squishy_segment, c.player); },
       [](const Cast& c) { return V{ev::PlayerToMobSegmentContact{c.player, c.squishy_segment, 10, 7}}; }, {kSquishy}},
      {"player leaves a bullet", [](const Cast& c) { return stopped(c.player, c.enemy_bullet); },
       [](const Cast& c) {
         // Gives the projectile's faction and damage but not its source: enemy_bullet was fired by
         // enemy_mob2, and nothing in this event says so.
         return V{ev::PlayerToProjectileContact{c.player, c.enemy_bullet, Faction::Enemy, 14}};
       },
       {}},
      {"two mobs: one event each carrying the other's damage, the later-reported mob first",
       [](const Cast& c) { return stopped(c.enemy_mob, c.enemy_mob2); },
       [](const Cast& c) {
         // The raw pair is (enemy_mob, enemy_mob2). The second of them gets its event first, with
         // the first one's damage of 10; then enemy_mob gets 25. Swapping the raw pair would swap
         // the two events.
         return V{ev::MobToMobContact{c.enemy_mob2, 10}, ev::MobToMobContact{c.enemy_mob, 25}};
       },
       {kSquishy}},
      {"two normal mobs sound normal", [](const Cast& c) { return stopped(c.ally_mob, c.enemy_mob); },
       [](const Cast& c) { return V{ev::MobToMobContact{c.enemy_mob, 3}, ev::MobToMobContact{c.ally_mob, 10}}; },
       {kNormal}},
      {"mob leaves a barrier", [](const Cast& c) { return stopped(c.barrier, c.neutral_mob); },
       [](const Cast& c) { return V{ev::MobToBarrierContact{c.neutral_mob}}; }, {SoundEffectKind::BarrierBounce}},
      {"normal mob leaves a squishy segment", [](const Cast& c) { return stopped(c.squishy_segment, c.enemy_mob); },
       [](const Cast& c) { return V{ev::MobToMobSegmentContact{c.enemy_mob, c.squishy_segment, 10, 7}}; }, {kSquishy}},
      {"normal mob leaves a normal segment", [](const Cast& c) { return stopped(c.enemy_mob, c.enemy_segment); },
       [](const Cast& c) { return V{ev::MobToMobSegmentContact{c.enemy_mob, c.enemy_segment, 10, 20}}; }, {kNormal}},
      {"ally mob leaves a bullet", [](const Cast& c) { return stopped(c.enemy_bullet, c.ally_mob); },
       [](const Cast& c) {
         // The mob's faction comes first and the projectile's second, though the bullet was
         // reported first. The last field is the bullet's source, enemy_mob2, and not the bullet
         // itself.
         return V{ev::MobToProjectileContact{c.ally_mob, c.enemy_bullet, Faction::Ally, Faction::Enemy, 14,
                                             c.enemy_mob2}};
       },
       {}},
      {"neutral mob leaves a blast", [](const Cast& c) { return stopped(c.neutral_mob, c.ally_blast, true); },
       [](const Cast& c) {
         // The sensor flag is set, as it would be for a blast, and the end of the overlap still
         // counts as a contact. The neutral mob keeps its own faction and gets the blast's 11.
         return V{ev::MobToProjectileContact{c.neutral_mob, c.ally_blast, Faction::Neutral, Faction::Ally, 11,
                                             c.player}};
       },
       {}},
      {"two segments", [](const Cast& c) { return stopped(c.enemy_segment, c.neutral_segment); },
       [](const Cast& c) {
         // The same rule as for two mobs: neutral_segment was reported second, so it comes first
         // with the other's 20, and enemy_segment follows with 6.
         return V{ev::MobSegmentToMobSegmentContact{c.neutral_segment, 20},
                  ev::MobSegmentToMobSegmentContact{c.enemy_segment, 6}};
       },
       {kNormal}},
      {"segment leaves a bullet", [](const Cast& c) { return stopped(c.ally_bullet, c.neutral_segment); },
       [](const Cast& c) {
         // Unlike the event for a mob, this one has no source, though ally_bullet does have one
         // (player2). A bounce sound goes with it.
         return V{ev::MobSegmentToProjectileContact{c.neutral_segment, c.ally_bullet, Faction::Neutral, Faction::Ally,
                                                    13}};
       },
       {SoundEffectKind::BulletBounce}},
      {"segment leaves a barrier", [](const Cast& c) { return stopped(c.enemy_segment, c.barrier); }, none,
       {SoundEffectKind::BarrierBounce}},
      {"two bullets: one each with its own faction", [](const Cast& c) { return stopped(c.ally_bullet, c.enemy_bullet); },
       [](const Cast& c) {
         // The later-reported bullet comes first here too. This holds only for a pair of bullets;
         // as soon as one of the two is a blast, the rows below expect nothing.
         return V{ev::ProjectileToProjectileContact{c.enemy_bullet, Faction::Enemy},
                  ev::ProjectileToProjectileContact{c.ally_bullet, Faction::Ally}};
       },
       {}},
      {"two blasts: nothing", [](const Cast& c) { return stopped(c.ally_blast, c.enemy_blast); }, none, {}},
      {"a blast and a bullet: nothing", [](const Cast& c) { return stopped(c.enemy_bullet, c.ally_blast); }, none, {}},
      {"a bullet and a barrier: nothing", [](const Cast& c) { return stopped(c.enemy_bullet, c.barrier); }, none, {}},
      {"two players: nothing", [](const Cast& c) { return stopped(c.player, c.player2); }, none, {}},
      {"a player and a consumable in contact: nothing", [](const Cast& c) { return stopped(c.consumable, c.player); },
       none, {}},
      {"a player and a despawned bullet: nothing", [](const Cast& c) { return stopped(c.player, c.gone); }, none, {}},
      {"a mob and something of no kind: nothing", [](const Cast& c) { return stopped(c.rock, c.enemy_mob); }, none,
       {}},
      {"outgoing damage alone makes a player in contact", [](const Cast& c) { return stopped(c.enemy_mob, c.rammer); },
       [](const Cast& c) { return V{ev::PlayerToMobContact{c.rammer, c.enemy_mob, 5, 10}}; }, {kNormal}},
      {"the player mark alone makes no player in contact",
       [](const Cast& c) { return stopped(c.marked, c.enemy_mob); }, none, {}},
      // ---- overlaps, acted on when they begin
      {"player enters an enemy blast", [](const Cast& c) { return started(c.enemy_blast, c.player); },
       [](const Cast& c) {
         // Overlaps put the player first as well, whichever side was reported first. This is the
         // start of the overlap, and no sound goes with it.
         return V{ev::PlayerToProjectileIntersection{c.player, c.enemy_blast, Faction::Enemy, 12}};
       },
       {}},
      {"player enters a consumable", [](const Cast& c) { return started(c.player, c.consumable); },
       [](const Cast& c) { return V{ev::PlayerToConsumableIntersection{c.player, c.consumable}}; }, {}},
      {"player enters an item", [](const Cast& c) { return started(c.item, c.player); },
       [](const Cast& c) { return V{ev::PlayerToItemIntersection{c.player, c.item}}; }, {}},
      {"player leaves a consumable: nothing", [](const Cast& c) { return stopped(c.player, c.consumable, true); },
       none, {}},
      {"enemy mob enters an ally blast", [](const Cast& c) { return started(c.ally_blast, c.enemy_mob); },
       [](const Cast& c) {
         // The source is the player who fired the blast, so a reader can credit the hit. It is
         // carried at the start of the overlap just as in the contact at its end.
         return V{ev::MobToProjectileIntersection{c.enemy_mob, c.ally_blast, Faction::Enemy, Faction::Ally, 11,
                                                  c.player}};
       },
       {}},
      {"segment enters a blast", [](const Cast& c) { return started(c.enemy_segment, c.enemy_blast); },
       [](const Cast& c) {
         // Both sides are Enemy and the event is still given. The sorter does not filter by
         // faction; it passes both factions on and leaves that choice to whoever reads the event.
         return V{ev::MobSegmentToProjectileIntersection{c.enemy_segment, c.enemy_blast, Faction::Enemy,
                                                         Faction::Enemy, 12}};
       },
       {}},
      {"an overlap flagged removed too: nothing", [](const Cast& c) { return started(c.player, c.consumable, true, true); },
       none, {}},
      {"a started event without the sensor flag: nothing",
       [](const Cast& c) { return started(c.player, c.consumable, false); }, none, {}},
      {"an item and a consumable: nothing", [](const Cast& c) { return started(c.item, c.consumable); }, none, {}},
      {"a mob enters a consumable: nothing", [](const Cast& c) { return started(c.consumable, c.enemy_mob); }, none,
       {}},
      {"a player and a despawned blast: nothing", [](const Cast& c) { return started(c.gone, c.player); }, none, {}},
      {"the player mark alone makes a player in an overlap",
       [](const Cast& c) { return started(c.marked, c.consumable); },
       [](const Cast& c) { return V{ev::PlayerToConsumableIntersection{c.marked, c.consumable}}; }, {}},
      {"outgoing damage alone makes no player in an overlap",
       [](const Cast& c) { return started(c.consumable, c.rammer); }, none, {}},
  };
}

}  // namespace

// Runs each row alone in a new app. Comparing whole lists means that an extra event fails as
// surely as a missing one.
TEST(CollisionSorting, EachPairOfKindsGivesItsEventsAndSounds) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    // Without physics, the only raw event in the world is the one sent below.
    Sorting s(false);
    const Cast cast(s.h.world());
    // The row's function is called only now, after the cast is spawned, so its entities are valid
    // in this world. The event is sent between frames and the next frame has to sort it.
    s.h.world().resource_mut<engine::ecs::Events<EntityCollisionEvent>>().send(c.raw(cast));
    s.h.frames(1);
    EXPECT_EQ(s.take_sorted(), c.expected(cast));
    EXPECT_EQ(s.take_sounds(), c.sounds);
  }
}

// The two sorters write to one event stream, so their order within a frame is visible to readers.
// Contacts have to go first.
TEST(CollisionSorting, ContactEventsComeBeforeOverlapEventsOfTheSameFrame) {
  Sorting s(false);
  const Cast c(s.h.world());
  auto& raw = s.h.world().resource_mut<engine::ecs::Events<EntityCollisionEvent>>();
  // The overlap is sent before the contact on purpose: if the output merely followed the input,
  // the checks below would fail.
  raw.send(started(c.player, c.consumable));
  raw.send(stopped(c.player, c.enemy_mob));
  s.h.frames(1);
  const auto events = s.take_sorted();
  // Has to stop the test on a wrong count, as the next lines index both events.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<ev::PlayerToMobContact>(events[0]));
  EXPECT_TRUE(std::holds_alternative<ev::PlayerToConsumableIntersection>(events[1]));
}

// Outside of play, raw events must give neither sorted events nor sounds.
TEST(CollisionSorting, NeitherSorterRunsWhilePausedOrOutsideTheGame) {
  using zephyrion_interface::states::AppStates;
  using zephyrion_interface::states::GameStates;
  // The first pass stays in the game but pauses it; the second leaves the game for the GameOver
  // state. Each of the two conditions is thus tried on its own app.
  for (int outside = 0; outside < 2; ++outside) {
    Sorting s(false);
    const Cast c(s.h.world());
    if (outside == 0) {
      s.h.go_to(GameStates::Paused);
    } else {
      s.h.go_to(AppStates::GameOver);
    }
    // The raw events are sent after the change of state, so they are new when the frame runs.
    // There is one for each sorter, and both pairs give an event during play, so empty logs can
    // only come from the sorters standing still.
    auto& raw = s.h.world().resource_mut<engine::ecs::Events<EntityCollisionEvent>>();
    raw.send(stopped(c.player, c.enemy_mob));
    raw.send(started(c.player, c.consumable));
    s.h.frames(1);
    EXPECT_TRUE(s.take_sorted().empty());
    EXPECT_TRUE(s.take_sounds().empty());
  }
}
