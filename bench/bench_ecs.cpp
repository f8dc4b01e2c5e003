// links: engine_ecs
// Query iteration, spawn/despawn churn and event throughput, each beside a
// hand-written loop over plain vectors of the same data.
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
    Query<Mut<Position>, const Velocity&> q(world, last, now);
    q.for_each([](Mut<Position> p, const Velocity& v) {
      Position& pr = p.get();
      pr.x += v.x;
      pr.y += v.y;
    });
    last = now;
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_QueryForEach);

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
