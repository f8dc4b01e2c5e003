// links: engine_ecs
// Query iteration, spawn/despawn churn and event throughput, each beside a
// hand-written loop over plain vectors of the same data; and queries off the
// easy path: a Changed filter, storages that do not line up, and a small
// storage listed after a large one.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/ecs/ecs.hpp"

using namespace engine::ecs;

namespace {
struct Position {
  float x, y;
};
struct Velocity {
  float x, y;
};
struct Hit {
  std::uint32_t target;
  std::uint32_t damage;
};
constexpr int kEntities = 100'000;

// One run of the movement system the query benchmarks time: every entity
// with both components moves by its velocity.
template <typename... Filters>
void move_all(World& world, Tick last, Tick now) {
  Query<Mut<Position>, const Velocity&, Filters...> q(world, last, now);
  q.for_each([](Mut<Position> p, const Velocity& v) {
    Position& pr = p.get();
    pr.x += v.x;
    pr.y += v.y;
  });
}

void BM_PlainLoop(benchmark::State& state) {
  std::vector<Position> pos(kEntities, Position{0, 0});
  std::vector<Velocity> vel(kEntities, Velocity{1, 2});
  for (auto _ : state) {
    for (std::size_t i = 0; i < pos.size(); ++i) {
      pos[i].x += vel[i].x;
      pos[i].y += vel[i].y;
    }
    benchmark::DoNotOptimize(pos.data());
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_PlainLoop);

void BM_QueryIteration(benchmark::State& state) {
  World world;
  for (int i = 0; i < kEntities; ++i) world.spawn(Position{0, 0}, Velocity{1, 2});
  Tick last = 0;
  for (auto _ : state) {
    Tick now = world.increment_change_tick();
    Query<Mut<Position>, const Velocity&> q(world, last, now);
    for (auto [p, v] : q) {
      Position& pr = p.get();
      pr.x += v.x;
      pr.y += v.y;
    }
    last = now;
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_QueryIteration);

void BM_QueryForEach(benchmark::State& state) {
  World world;
  for (int i = 0; i < kEntities; ++i) world.spawn(Position{0, 0}, Velocity{1, 2});
  Tick last = 0;
  for (auto _ : state) {
    Tick now = world.increment_change_tick();
    move_all(world, last, now);
    last = now;
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_QueryForEach);

// Changed<Position> over 100 000 lined-up entities of which every tenth was
// written since the query's last run: the filter reads the tick column.
void BM_QueryChangedFilter(benchmark::State& state) {
  World world;
  std::vector<Entity> es;
  for (int i = 0; i < kEntities; ++i) es.push_back(world.spawn(Position{0, 0}, Velocity{1, 2}));
  const Tick before = world.increment_change_tick();
  for (int i = 0; i < kEntities; i += 10) world.get_mut<Position>(es[static_cast<std::size_t>(i)]);
  for (auto _ : state) {
    move_all<Changed<Position>>(world, before, world.increment_change_tick());
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_QueryChangedFilter);

// Storages that do not line up: velocities were given after spawning, in
// reverse order, so every item is looked up.
void BM_QueryScattered(benchmark::State& state) {
  World world;
  std::vector<Entity> es;
  for (int i = 0; i < kEntities; ++i) es.push_back(world.spawn(Position{0, 0}));
  for (auto it = es.rbegin(); it != es.rend(); ++it) world.insert(*it, Velocity{1, 2});
  Tick last = 0;
  for (auto _ : state) {
    Tick now = world.increment_change_tick();
    move_all(world, last, now);
    last = now;
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_QueryScattered);

// The driver: 100 000 positions, 1 000 of them with a velocity, the large
// storage listed first. Only the 1 000 should be walked.
void BM_QuerySmallSecond(benchmark::State& state) {
  World world;
  for (int i = 0; i < kEntities; ++i) {
    Entity e = world.spawn(Position{0, 0});
    if (i % 100 == 0) world.insert(e, Velocity{1, 2});
  }
  Tick last = 0;
  for (auto _ : state) {
    Tick now = world.increment_change_tick();
    move_all(world, last, now);
    last = now;
  }
  state.SetItemsProcessed(state.iterations() * (kEntities / 100));
}
BENCHMARK(BM_QuerySmallSecond);

void BM_PlainChurn(benchmark::State& state) {
  std::vector<Position> pos;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) pos.push_back({float(i), 0});
    pos.clear();
    benchmark::DoNotOptimize(pos.data());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PlainChurn);

void BM_SpawnDespawnChurn(benchmark::State& state) {
  World world;
  std::vector<Entity> live;
  live.reserve(1000);
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) live.push_back(world.spawn(Position{float(i), 0}, Velocity{1, 1}));
    for (Entity e : live) world.despawn(e);
    world.compact();
    live.clear();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SpawnDespawnChurn);

void BM_PlainEvents(benchmark::State& state) {
  std::vector<Hit> buf;
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < 10'000; ++i) buf.push_back({i, 1});
    std::uint64_t sum = 0;
    for (const Hit& h : buf) sum += h.damage;
    benchmark::DoNotOptimize(sum);
    buf.clear();
  }
  state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_PlainEvents);

void BM_EventThroughput(benchmark::State& state) {
  Events<Hit> events;
  std::size_t cursor = 0;
  for (auto _ : state) {
    events.update();
    for (std::uint32_t i = 0; i < 10'000; ++i) events.send({i, 1});
    std::uint64_t sum = 0;
    events.read_from(cursor, [&](const Hit& h) { sum += h.damage; });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_EventThroughput);
}  // namespace

BENCHMARK_MAIN();
