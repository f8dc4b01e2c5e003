/*
 * Checks which entities a Query matches, in what order it visits them and what its change filters
 * report. Some tests build the Query by hand with a World and two tick values. The change tests
 * mostly go through as_system instead, because what counts as changed depends on when that same
 * system instance last ran. The tests over kLayouts build a fresh World for each storage layout
 * and compare the query with expected_movers, which works the order out straight from the
 * storages.
 */
#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"

// A namespace of its own: other ECS tests that share a translation unit with
// this one have components of the same names.
namespace query_test {

using namespace engine::ecs;

namespace {
struct Position {
  int x = 0;
  bool operator==(const Position&) const = default;
};
struct Velocity {
  int dx = 0;
};
struct Frozen {};

// Runs `f` as a system so that it gets the change-detection mark of a real
// system instance; returns the system so it can be run again.
template <typename F>
std::unique_ptr<System> as_system(F f) {
  return make_system(std::move(f));
}
}  // namespace

TEST(Query, FiltersAndOptionalItems) {
  World world;
  Entity moving = world.spawn(Position{1}, Velocity{2});
  Entity frozen = world.spawn(Position{3}, Velocity{4}, Frozen{});
  Entity still = world.spawn(Position{5});

  // Built by hand rather than handed to a system, so the test supplies the two tick arguments
  // itself.
  Query<Entity, Mut<Position>, const Velocity&, Without<Frozen>> movers(world, 0, world.increment_change_tick());
  // Without only filters and yields no item, so four query parameters unpack into three names.
  // moving goes from 1 to 1 + 2 = 3, while frozen starts at 3 and would become 7 if the filter let
  // it through.
  for (auto [e, p, v] : movers) p->x += v.dx;
  EXPECT_EQ(world.get<Position>(moving).x, 3);
  EXPECT_EQ(world.get<Position>(frozen).x, 3);

  Query<Entity, Opt<Velocity>> all(world, 0, 1);
  int with_velocity = 0, total = 0;
  // Opt doesn't filter: still has no Velocity and comes through with a null pointer. The
  // comparison adds 0 or 1, giving 2 out of 3.
  for (auto [e, v] : all) {
    ++total;
    with_velocity += v != nullptr;
  }
  EXPECT_EQ(total, 3);
  EXPECT_EQ(with_velocity, 2);

  Query<const Position&, With<Frozen>> frozen_only(world, 0, 1);
  EXPECT_EQ(frozen_only.count(), 1u);
  EXPECT_NE(frozen_only.get(frozen), nullptr);
  // still does have a Position, but it fails the With filter, and get answers null for an entity
  // outside the match.
  EXPECT_EQ(frozen_only.get(still), nullptr);

  Query<Entity, Or<With<Frozen>, Without<Velocity>>> either(world, 0, 1);
  // frozen gets in through With and still through Without. moving has a Velocity and isn't Frozen,
  // so it fails both halves.
  EXPECT_EQ(either.entities(), (std::vector<Entity>{frozen, still}));
}

TEST(Query, IterationFollowsInsertionOrderAcrossRemovals) {
  World world;
  std::vector<Entity> es;
  for (int i = 0; i < 6; ++i) es.push_back(world.spawn(Position{i}));
  world.despawn(es[1]);
  world.remove<Position>(es[3]);
  // es[1] is gone altogether and es[3] has lost only its Position. Compacting must not reorder the
  // survivors, and the entity spawned afterwards must still come last.
  world.compact();
  Entity late = world.spawn(Position{9});
  Query<Entity, const Position&> q(world, 0, 1);
  EXPECT_EQ(q.entities(), (std::vector<Entity>{es[0], es[2], es[4], es[5], late}));
}

TEST(Query, SingleTellsNoneFromSeveral) {
  World world;
  Query<const Position&> q0(world, 0, 1);
  auto none = q0.single();
  EXPECT_FALSE(none);
  // The result tests false on failure and keeps the reason in error, so a caller can tell an empty
  // match from an ambiguous one.
  EXPECT_EQ(none.error, SingleError::NoEntities);
  EXPECT_NE(none.message().find("No entities fit the query"), std::string::npos);

  world.spawn(Position{7});
  Query<const Position&> q1(world, 0, 1);
  auto one = q1.single();
  ASSERT_TRUE(one);
  EXPECT_EQ(one.value->x, 7);

  world.spawn(Position{8});
  Query<const Position&> q2(world, 0, 1);
  auto many = q2.single();
  EXPECT_EQ(many.error, SingleError::MultipleEntities);
  EXPECT_NE(many.message().find("Multiple entities fit the query"), std::string::npos);
}

TEST(Query, SingleWithSeveralReferenceItems) {
  World world;
  Entity e = world.spawn(Position{4}, Velocity{5});
  Query<Entity, const Position&, const Velocity&> q(world, 0, 1);
  auto one = q.single();
  ASSERT_TRUE(one);
  auto [entity, p, v] = *one.value;
  EXPECT_EQ(entity, e);
  EXPECT_EQ(p.x, 4);
  EXPECT_EQ(v.dx, 5);
}

TEST(ChangeDetection, PerSystemInstanceAcrossRuns) {
  World world;
  Entity a = world.spawn(Position{1});
  std::vector<int> seen_changed, seen_added;
  // Each run appends one number to both vectors, so the same index in either belongs to the same
  // run.
  auto watcher = as_system([&](Query<const Position&, Changed<Position>> changed, Query<Entity, Added<Position>> added) {
    seen_changed.push_back(static_cast<int>(changed.count()));
    seen_added.push_back(static_cast<int>(added.count()));
  });
  auto reader = as_system([](Query<Mut<Position>> q) {
    for (auto p : q) (void)p.read();  // read through Mut: not a write
  });
  auto writer = as_system([](Query<Mut<Position>> q) {
    for (auto p : q) p->x += 1;
  });

  watcher->run(world);  // first run: everything is new
  watcher->run(world);  // nothing happened since
  reader->run(world);
  watcher->run(world);  // reads don't count
  writer->run(world);
  watcher->run(world);  // the write counts, the add doesn't
  world.spawn(Position{0});
  watcher->run(world);  // adding counts as a change too

  // The last run counts 1 and not 2: the write to a was already reported by the run before, so
  // only the newly spawned entity is left.
  EXPECT_EQ(seen_changed, (std::vector<int>{1, 0, 0, 1, 1}));
  EXPECT_EQ(seen_added, (std::vector<int>{1, 0, 0, 0, 1}));

  // A second instance has its own mark: it sees everything on its first run.
  std::vector<int> other;
  auto watcher2 = as_system([&](Query<const Position&, Changed<Position>> q) { other.push_back(static_cast<int>(q.count())); });
  watcher2->run(world);
  // Both a and the entity spawned later count, although the first watcher has already reported
  // them.
  EXPECT_EQ(other, (std::vector<int>{2}));
  (void)a;
}

TEST(ChangeDetection, SetIfNeqWritesOnlyOnDifference) {
  World world;
  world.spawn(Position{1});
  int changes = 0;
  auto watcher = as_system([&](Query<const Position&, Changed<Position>> q) { changes += static_cast<int>(q.count()); });
  watcher->run(world);
  // Drops the 1 counted by the first run, where the entity was new, so that only later changes are
  // left in the total.
  changes = 0;
  auto same = as_system([](Query<Mut<Position>> q) {
    // The stored value is already 1, so nothing is written and the watcher must stay at zero, even
    // though the item was reached through Mut.
    for (auto p : q) p.set_if_neq(Position{1});
  });
  same->run(world);
  watcher->run(world);
  EXPECT_EQ(changes, 0);
  auto differ = as_system([](Query<Mut<Position>> q) {
    for (auto p : q) p.set_if_neq(Position{2});
  });
  differ->run(world);
  watcher->run(world);
  EXPECT_EQ(changes, 1);
}

namespace {
// Storage layouts a query meets: blocks that line up with the driver, dead
// slots, storages that disagree, and a late component that drives.
struct Layout {
  const char* name;
  // Appends each entity it spawns to the vector, including those it despawns afterwards, so users
  // of the list must check that an entity is alive.
  void (*build)(World&, std::vector<Entity>&);
};

constexpr int kMany = 300;  // more than two blocks of slots

const Layout kLayouts[] = {
    {"spawned together",
     [](World& w, std::vector<Entity>& es) {
       for (int i = 0; i < kMany; ++i) es.push_back(w.spawn(Position{i}, Velocity{1 + i % 3}));
     }},
    {"dead slots not yet compacted",
     [](World& w, std::vector<Entity>& es) {
       for (int i = 0; i < kMany; ++i) es.push_back(w.spawn(Position{i}, Velocity{1 + i % 3}));
       // Removes indices 5, 12 and so on up to 299: 43 entities, which leaves 257 alive. There is
       // no compact call, so the query meets the gaps.
       for (int i = 5; i < kMany; i += 7) w.despawn(es[static_cast<std::size_t>(i)]);
     }},
    {"velocity taken from some, compacted",
     [](World& w, std::vector<Entity>& es) {
       for (int i = 0; i < kMany; ++i) es.push_back(w.spawn(Position{i}, Velocity{1 + i % 3}));
       // Takes Velocity from 20 entities, indices 140 to 197 in steps of three, leaving 280
       // velocities against 300 positions. Past index 140 the two storages no longer line up.
       for (int i = 140; i < 200; i += 3) w.remove<Velocity>(es[static_cast<std::size_t>(i)]);
       w.compact();
     }},
    {"velocity given late, in reverse",
     [](World& w, std::vector<Entity>& es) {
       for (int i = 0; i < kMany; ++i) es.push_back(w.spawn(Position{i}));
       // Runs from index 299 down to 2 in steps of three, so 100 entities get a Velocity, the
       // highest index first. The smaller velocity storage then sets an order opposite to the
       // spawn order.
       for (int i = kMany - 1; i >= 0; i -= 3) w.insert(es[static_cast<std::size_t>(i)], Velocity{2});
     }},
    {"positions spawned first, then the pairs",
     [](World& w, std::vector<Entity>& es) {
       // These 50 entities have no Velocity, so pair i holds the position added 50 + i places in
       // but the velocity added i places in.
       for (int i = 0; i < 50; ++i) es.push_back(w.spawn(Position{-i}));
       for (int i = 0; i < kMany; ++i) es.push_back(w.spawn(Position{i}, Velocity{1}));
     }},
};

// The documented order: the dense order of the smaller storage, filtered.
std::vector<Entity> expected_movers(World& w) {
  const auto& positions = w.storage<Position>();
  const auto& velocities = w.storage<Velocity>();
  // The comparison is strict, so on a tie positions drive. Both branches are cast to the base
  // because the two storages are different types and the conditional needs a common one.
  const StorageBase& driver = velocities.slots() < positions.slots() ? static_cast<const StorageBase&>(velocities)
                                                                       : static_cast<const StorageBase&>(positions);
  std::vector<Entity> out;
  for (Entity e : driver.dense_entities()) {
    // The dense list may hold null entries, which are skipped before either storage is asked about
    // them.
    if (!e.is_null() && positions.contains(e) && velocities.contains(e)) out.push_back(e);
  }
  return out;
}
}  // namespace

TEST(Query, LinedUpAndScatteredStoragesGiveTheSameMatches) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    World world;
    std::vector<Entity> es;
    layout.build(world, es);
    std::vector<int> before;
    // A dead entity gets a placeholder 0, since get throws on it. This keeps before index for
    // index with es, and the check below skips the dead ones.
    for (Entity e : es) before.push_back(world.alive(e) ? world.get<Position>(e).x : 0);
    // Taken once, before any query runs. The queries change only values and never add or remove
    // components, so the same order holds for both walks.
    const std::vector<Entity> expected = expected_movers(world);

    // for_each writes through Mut, listed in both orders.
    std::vector<Entity> walked;
    Query<Entity, Mut<Position>, const Velocity&> q1(world, 0, world.increment_change_tick());
    q1.for_each([&](Entity e, Mut<Position> p, const Velocity& v) {
      walked.push_back(e);
      p->x += v.dx;
    });
    EXPECT_EQ(walked, expected);
    for (std::size_t i = 0; i < es.size(); ++i) {
      if (!world.alive(es[i])) continue;
      const Velocity* v = world.try_get<Velocity>(es[i]);
      // An entity without a Velocity must keep its old x, which catches a walk that writes to the
      // wrong slot.
      EXPECT_EQ(world.get<Position>(es[i]).x, before[i] + (v ? v->dx : 0)) << "entity " << i;
    }

    // Range-for, velocity listed first, reads what for_each wrote.
    std::vector<Entity> stepped;
    Query<Entity, const Velocity&, const Position&> q2(world, 0, world.increment_change_tick());
    for (auto [e, v, p] : q2) {
      stepped.push_back(e);
      // Comparing addresses and not values proves that the items refer to the stored components of
      // this very entity, not to copies or to a neighbour with equal numbers.
      EXPECT_EQ(&p, world.try_get<Position>(e));
      EXPECT_EQ(&v, world.try_get<Velocity>(e));
    }
    EXPECT_EQ(stepped, expected);
    EXPECT_EQ(q2.count(), expected.size());
    EXPECT_EQ(q2.entities(), expected);
  }
}

TEST(Query, SmallestStorageDrivesAndSetsTheOrder) {
  World world;
  std::vector<Entity> es;
  for (int i = 0; i < 6; ++i) es.push_back(world.spawn(Position{i}));
  // Velocity arrives later and in another order: it drives, being smaller.
  world.insert(es[4], Velocity{1});
  world.insert(es[1], Velocity{1});
  world.insert(es[3], Velocity{1});
  const std::vector<Entity> by_velocity{es[4], es[1], es[3]};
  Query<Entity, const Position&, const Velocity&> position_first(world, 0, 1);
  // With yields no item, yet its storage still competes to drive: three velocities against six
  // positions.
  Query<Entity, With<Velocity>, const Position&> velocity_first(world, 0, 1);
  EXPECT_EQ(position_first.entities(), by_velocity);
  EXPECT_EQ(velocity_first.entities(), by_velocity);

  // Given at spawn, the components agree on spawn order whichever drives.
  World spawned;
  std::vector<Entity> order;
  for (int i = 0; i < 4; ++i) order.push_back(spawned.spawn(Position{i}, Velocity{i}));
  // A fifth entity with only a Position makes the storages differ in size, and it must not show up
  // in the result.
  spawned.spawn(Position{9});
  Query<Entity, const Position&, const Velocity&> q(spawned, 0, 1);
  EXPECT_EQ(q.entities(), order);

  // A required component nobody has: nothing matches, nothing is walked.
  Query<Entity, const Position&, With<Frozen>> none(world, 0, 1);
  EXPECT_EQ(none.count(), 0u);
  EXPECT_FALSE(none.contains(es[0]));
}

TEST(ChangeDetection, ChangedSeesOnlyWrittenEntitiesInEveryLayout) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    World world;
    std::vector<Entity> es;
    layout.build(world, es);
    auto writer = as_system([](Query<Mut<Position>, const Velocity&> q) {
      q.for_each([](Mut<Position> p, const Velocity& v) {
        // Tests through read, so odd values are not marked as changed. Adding twice dx keeps an
        // even x even, for example 4 with dx 2 becomes 8, so evenness still tells afterwards which
        // entities were written.
        if (p.read().x % 2 == 0) p->x += 2 * v.dx;  // others are only read
      });
    });
    std::vector<Entity> changed;
    // Assigns instead of appending, so the full list from the first run is replaced by what the
    // last run sees.
    auto watcher = as_system([&](Query<Entity, Changed<Position>, With<Velocity>> q) { changed = q.entities(); });
    watcher->run(world);  // first run: everything is new
    writer->run(world);
    watcher->run(world);
    std::vector<Entity> expected;
    for (Entity e : expected_movers(world)) {
      if (world.get<Position>(e).x % 2 == 0) expected.push_back(e);
    }
    EXPECT_EQ(changed, expected);
    // Without this, a layout in which nothing was written would pass by comparing two empty lists.
    EXPECT_FALSE(changed.empty());
  }
}

TEST(Query, WithoutRequiredComponentsWalksLiveEntitiesInIndexOrder) {
  World world;
  std::vector<Entity> es;
  for (int i = 0; i < 5; ++i) es.push_back(world.spawn(Position{i}));
  world.insert(es[2], Frozen{});
  world.despawn(es[3]);
  Entity reused = world.spawn();  // takes index 3 again
  Query<Entity, Without<Frozen>, Opt<Position>> q(world, 0, 1);
  std::vector<Entity> seen;
  std::vector<bool> has_position;
  // No component is required here, so even reused, which was spawned bare, matches: it shows up in
  // the place of index 3 with a null Position.
  q.for_each([&](Entity e, const Position* p) {
    seen.push_back(e);
    has_position.push_back(p != nullptr);
  });
  EXPECT_EQ(seen, (std::vector<Entity>{es[0], es[1], reused, es[4]}));
  EXPECT_EQ(has_position, (std::vector<bool>{true, true, false, true}));
  EXPECT_EQ(q.entities(), seen);
}

}  // namespace query_test
