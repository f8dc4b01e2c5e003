// links: zephyrion_collision engine
// Collision sorting cost per frame in a crowded fight: 2 players, 100 mobs and
// 1000 projectiles, with every projectile touching or overlapping something in
// the same frame (far more than a real frame sees), plus player-mob contacts.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/ecs/ecs.hpp"
#include "engine/physics/components.hpp"
#include "src/collision/collision.hpp"
#include "zephyrion_interface/src/audio.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/player.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace {

using engine::ecs::Entity;
using engine::ecs::Events;
using engine::ecs::World;
using engine::physics::CollisionEvent;
using engine::physics::EntityCollisionEvent;
namespace sp = zephyrion_interface::spawnable;

// Holds one prepared world and a fixed list of collision events that frame() replays, so every
// iteration sends the same input. The two systems are built once as members, which keeps the cost
// of make_system out of the timed loop.
struct Crowd {
  World world;
  std::vector<EntityCollisionEvent> frame_events;
  std::unique_ptr<engine::ecs::System> contact = engine::ecs::make_system(zephyrion::collision::contact_collision_system);
  std::unique_ptr<engine::ecs::System> intersection =
      engine::ecs::make_system(zephyrion::collision::intersection_collision_system);

  Crowd() {
    // frame() fetches these three event queues by type from its first call on, so they are set up
    // before anything else.
    world.init_resource<Events<EntityCollisionEvent>>();
    world.init_resource<Events<zephyrion_interface::collision::SortedCollisionEvent>>();
    world.init_resource<Events<zephyrion_interface::audio::PlaySoundEffectEvent>>();
    std::vector<Entity> players, mobs, projectiles;
    for (int i = 0; i < 2; ++i) {
      zephyrion_interface::player::PlayerOutgoingDamageComponent damage;
      damage.collision_damage = 10;
      players.push_back(world.spawn(zephyrion_interface::player::PlayerComponent{}, damage));
    }
    for (int i = 0; i < 100; ++i) {
      zephyrion::spawnable::mob::MobComponent mob{};
      mob.mob_type = sp::EnemyMobType::Pawn;
      mob.collision_damage = 8;
      mobs.push_back(world.spawn(mob));
    }
    for (int i = 0; i < 1000; ++i) {
      sp::ProjectileComponent p{};
      // Odd indices become ally blasts and even ones enemy bullets, 500 of each; the event loop
      // below relies on the same parity to tell them apart.
      p.projectile_type = i % 2 ? sp::ProjectileType::blast(sp::Faction::Ally) : sp::ProjectileType::bullet(sp::Faction::Enemy);
      p.damage = 5;
      p.source = players[0];
      projectiles.push_back(world.spawn(p));
    }
    // The fixed seed pairs the same projectiles with the same mobs in every run, so timings stay
    // comparable.
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < projectiles.size(); ++i) {
      // Every tenth projectile meets a player, the other 900 a randomly drawn mob. Index 20 is a
      // bullet with a Stopped event on a player; index 7 is a blast with a Started event on some
      // mob.
      const Entity other = i % 10 == 0 ? players[i % 2] : mobs[rng() % mobs.size()];
      const bool blast = i % 2 == 1;
      frame_events.push_back({blast ? CollisionEvent::Kind::Started : CollisionEvent::Kind::Stopped,
                              projectiles[i], other, blast, false});
    }
    // The first 20 mobs touch the players in turn, ten contacts each, which brings the list to
    // 1020 events.
    for (int i = 0; i < 20; ++i) {
      frame_events.push_back({CollisionEvent::Kind::Stopped, mobs[i], players[i % 2], false, false});
    }
  }

  void frame() {
    // All three queues are advanced before the new events go in, since the full list is sent again
    // on each call.
    world.resource_mut<Events<zephyrion_interface::collision::SortedCollisionEvent>>().update();
    world.resource_mut<Events<zephyrion_interface::audio::PlaySoundEffectEvent>>().update();
    auto& raw = world.resource_mut<Events<EntityCollisionEvent>>();
    raw.update();
    for (const auto& e : frame_events) raw.send(e);
    // Both systems run over the same raw events, one after the other on the calling thread.
    contact->run(world);
    intersection->run(world);
  }
};

void BM_SortCollisionsOfACrowdedFrame(benchmark::State& state) {
  // Filling the world happens outside the loop, so only frame() is timed, including its resending
  // of the events.
  Crowd crowd;
  for (auto _ : state) crowd.frame();
  state.counters["raw_events"] = static_cast<double>(crowd.frame_events.size());
}
BENCHMARK(BM_SortCollisionsOfACrowdedFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
