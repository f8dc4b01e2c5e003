// links: engine_physics
// Time per physics step of a busy arena (1 000 x 2 800 px between walls):
// 500 dynamic mobs (compound colliders, scale 3) bouncing around, and 2 000
// sensor projectiles of two factions at 1 600 px/s flying through them and
// through each other. Variants: mobs only, projectiles only, and a busy moment
// of play (100 mobs, 300 projectiles).
#include "engine/physics/physics_world.hpp"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>

namespace {

using namespace engine::physics;

constexpr float kHalfWidth = 500.0f;
constexpr float kHalfHeight = 1400.0f;

void add_walls(PhysicsWorld& world) {
  ColliderDesc wall = ColliderDesc::box({15.0f, 1000.0f});
  wall.restitution = 1.0f;
  wall.friction = 0.0f;
  wall.active_events = true;
  world.add_body(1, BodyDesc{.type = BodyType::Fixed, .position = {kHalfWidth, 0.0f}, .collider = wall});
  world.add_body(2, BodyDesc{.type = BodyType::Fixed, .position = {-kHalfWidth, 0.0f}, .collider = wall});
  ColliderDesc floor = ColliderDesc::box({1000.0f, 15.0f});
  floor.restitution = 1.0f;
  floor.friction = 0.0f;
  world.add_body(3, BodyDesc{.type = BodyType::Fixed, .position = {0.0f, kHalfHeight}, .collider = floor});
  world.add_body(4, BodyDesc{.type = BodyType::Fixed, .position = {0.0f, -kHalfHeight}, .collider = floor});
}

struct Arena {
  PhysicsWorld world;
  std::mt19937 rng{12345};
  BodyId first_projectile = 0;
  int projectiles = 0;

  Arena(int mobs, int shots) : projectiles(shots) {
    add_walls(world);
    std::uniform_real_distribution<float> x(-kHalfWidth + 40.0f, kHalfWidth - 40.0f);
    std::uniform_real_distribution<float> y(-kHalfHeight + 40.0f, kHalfHeight - 40.0f);
    std::uniform_real_distribution<float> v(-150.0f, 150.0f);
    BodyId id = 100;
    for (int i = 0; i < mobs; ++i) {
      ColliderDesc mob = ColliderDesc::compound(
          {ColliderShape::box({4.0f, 4.0f}), ColliderShape::box({2.0f, 3.0f}, {0.0f, -4.0f}, 0.3f)});
      mob.groups = {0x41, 0xFFFFFFFD};
      mob.restitution = 1.0f;
      mob.restitution_combine = CombineRule::Max;
      mob.friction = 1.0f;
      mob.active_events = true;
      world.add_body(id++, BodyDesc{.position = {x(rng), y(rng)}, .scale = {3.0f, 3.0f}, .linear_velocity = {v(rng), v(rng)},
                                    .locked_rotation = (i % 4) != 0, .collider = mob});
    }
    first_projectile = id;
    for (int i = 0; i < shots; ++i) {
      const bool ally = i % 2 == 0;
      ColliderDesc shot = ColliderDesc::box({2.0f, 3.0f});
      shot.sensor = true;
      shot.active_events = true;
      shot.groups = ally ? CollisionGroups{0x9, 0xFFFFFFF4} : CollisionGroups{0x11, 0xFFFFFFEC};
      world.add_body(id++, BodyDesc{.position = {x(rng), y(rng)}, .linear_velocity = {0.0f, ally ? 1600.0f : -1600.0f},
                                    .locked_rotation = true, .collider = shot});
    }
  }

  // Projectiles that left the arena come back at the other end (the game
  // despawns and fires new ones at about the same rate).
  void recycle() {
    for (int i = 0; i < projectiles; ++i) {
      const BodyId id = first_projectile + static_cast<BodyId>(i);
      const BodyState s = *world.body_state(id);
      if (s.position.y > kHalfHeight) world.set_transform(id, {s.position.x, -kHalfHeight}, s.angle);
      if (s.position.y < -kHalfHeight) world.set_transform(id, {s.position.x, kHalfHeight}, s.angle);
    }
  }
};

void BM_ArenaStep(benchmark::State& state) {
  Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (int i = 0; i < 30; ++i) arena.world.step();  // settle the broad phase
  std::size_t events = 0;
  for (auto _ : state) {
    arena.recycle();
    arena.world.step();
    events += arena.world.drain_events().size();
  }
  state.counters["events_per_step"] = benchmark::Counter(static_cast<double>(events) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ArenaStep)->Args({500, 2000})->Args({500, 0})->Args({0, 2000})->Args({100, 300})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
