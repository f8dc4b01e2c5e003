#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"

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

  Query<Entity, Mut<Position>, const Velocity&, Without<Frozen>> movers(world, 0, world.increment_change_tick());
  for (auto [e, p, v] : movers) p->x += v.dx;
  EXPECT_EQ(world.get<Position>(moving).x, 3);
  EXPECT_EQ(world.get<Position>(frozen).x, 3);

  Query<Entity, Opt<Velocity>> all(world, 0, 1);
  int with_velocity = 0, total = 0;
  for (auto [e, v] : all) {
    ++total;
    with_velocity += v != nullptr;
  }
  EXPECT_EQ(total, 3);
  EXPECT_EQ(with_velocity, 2);

  Query<const Position&, With<Frozen>> frozen_only(world, 0, 1);
  EXPECT_EQ(frozen_only.count(), 1u);
  EXPECT_NE(frozen_only.get(frozen), nullptr);
  EXPECT_EQ(frozen_only.get(still), nullptr);

  Query<Entity, Or<With<Frozen>, Without<Velocity>>> either(world, 0, 1);
  EXPECT_EQ(either.entities(), (std::vector<Entity>{frozen, still}));
}

TEST(Query, IterationFollowsInsertionOrderAcrossRemovals) {
  World world;
  std::vector<Entity> es;
  for (int i = 0; i < 6; ++i) es.push_back(world.spawn(Position{i}));
  world.despawn(es[1]);
  world.remove<Position>(es[3]);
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

  EXPECT_EQ(seen_changed, (std::vector<int>{1, 0, 0, 1, 1}));
  EXPECT_EQ(seen_added, (std::vector<int>{1, 0, 0, 0, 1}));

  // A second instance has its own mark: it sees everything on its first run.
  std::vector<int> other;
  auto watcher2 = as_system([&](Query<const Position&, Changed<Position>> q) { other.push_back(static_cast<int>(q.count())); });
  watcher2->run(world);
  EXPECT_EQ(other, (std::vector<int>{2}));
  (void)a;
}

TEST(ChangeDetection, SetIfNeqWritesOnlyOnDifference) {
  World world;
  world.spawn(Position{1});
  int changes = 0;
  auto watcher = as_system([&](Query<const Position&, Changed<Position>> q) { changes += static_cast<int>(q.count()); });
  watcher->run(world);
  changes = 0;
  auto same = as_system([](Query<Mut<Position>> q) {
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
