// A whole fight, driven by the keyboard: the ship flies and fires, its shots
// kill a mob, and a mob's contact or shot hurts the ship. The player, mob,
// projectile, weapon, collision, health and physics plugins run together on
// the built-in data; the test places the mob and presses keys, and nothing
// else is sent or set by hand between them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <variant>
#include <vector>

#include "engine/physics/components.hpp"
#include "engine/physics/plugin.hpp"
#include "engine/transform/transform.hpp"
#include "src/collision/collision.hpp"
#include "src/health/health.hpp"
#include "src/spawnable/mob/mob_component.hpp"
#include "src/states/states.hpp"
#include "src/weapon/plugin.hpp"
#include "tests/src/player/player_fixture.hpp"
#include "tests/support/events.hpp"
#include "tests/support/spawnables.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/health.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

using namespace player_test;
using engine::input::KeyCode;
using engine::physics::Velocity;
using engine::transform::Transform;
using zephyrion_interface::collision::SortedCollisionEvent;
using zephyrion_interface::health::DamageDealtEvent;
using zephyrion_interface::health::HealthComponent;
using zephyrion_interface::spawnable::EnemyMobType;
using zephyrion_interface::spawnable::MobDestroyedEvent;
using zephyrion_interface::spawnable::MobType;
using zephyrion_interface::spawnable::SpawnMobEvent;

namespace {

// Everything a fight needs around the player plugin: the mobs and their
// shots (with their loot and effects), mob weapons, collision sorting,
// health and physics, in the game's order of the gameplay sets.
void add_the_fight(engine::app::App& app) {
  zephyrion::testing::add_spawnables(app);
  zephyrion::states::configure_game_sets(app);
  app.add_plugins(zephyrion::weapon::WeaponPlugin{});
  app.add_plugins(zephyrion::collision::CollisionPlugin{});
  app.add_plugins(zephyrion::health::HealthPlugin{});
  app.add_plugins(engine::physics::PhysicsPlugin{});
}

struct Fight {
  PlayerGame game{{joined(CharacterType::Captain)}, zephyrion::testing::kFixedStep, add_the_fight};
  Entity ship;
  // Every event of these kinds since the game began, gathered frame by frame.
  std::vector<SortedCollisionEvent> collisions;
  std::vector<DamageDealtEvent> damage;
  std::vector<MobDestroyedEvent> destroyed;

  Fight() {
    game.enter_game();
    ship = game.ships().at(0);
  }

  engine::ecs::World& world() { return game.h.world(); }
  glm::vec2 position(Entity e) { return glm::vec2(world().get<Transform>(e).translation); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) step();
  }
  template <class F>
  bool frames_until(F&& done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }

  // Sends one spawn request and runs the frame that builds the mob.
  Entity spawn_mob(EnemyMobType kind, glm::vec2 at) {
    world().resource_mut<engine::ecs::Events<SpawnMobEvent>>().send(SpawnMobEvent{MobType(kind), at});
    step();
    engine::ecs::Query<Entity, engine::ecs::With<zephyrion::spawnable::mob::MobComponent>> mobs(
        world(), 0, world().change_tick());
    const auto all = mobs.entities();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? Entity::null() : all.front();
  }

  // The damage dealt to the ship so far.
  std::vector<std::uint64_t> damage_to_ship() {
    std::vector<std::uint64_t> out;
    for (const auto& d : damage) {
      if (d.target == ship) out.push_back(d.damage);
    }
    return out;
  }

 private:
  void step() {
    game.h.frames(1);
    append(collisions, collision_log.take(world()));
    append(damage, damage_log.take(world()));
    append(destroyed, destroyed_log.take(world()));
  }
  template <class E>
  static void append(std::vector<E>& to, std::vector<E> more) {
    to.insert(to.end(), more.begin(), more.end());
  }

  zephyrion::testing::EventLog<SortedCollisionEvent> collision_log;
  zephyrion::testing::EventLog<DamageDealtEvent> damage_log;
  zephyrion::testing::EventLog<MobDestroyedEvent> destroyed_log;
};

}  // namespace

TEST(Fight, TheShipFliesFiresAndItsShotsKillAMobInFrontOfIt) {
  Fight f;
  auto& keys = f.game.h.devices().keyboard;
  const glm::vec2 start = f.position(f.ship);

  keys.press(KeyCode::KeyD);
  f.frames(30);
  keys.release(KeyCode::KeyD);
  EXPECT_GT(f.world().get<Velocity>(f.ship).linvel.x, 0.0f);
  ASSERT_TRUE(f.frames_until([&] { return f.world().get<Velocity>(f.ship).linvel == glm::vec2(0.0f); }, 60))
      << "the ship comes to rest once the key is let go";
  const glm::vec2 rest = f.position(f.ship);
  EXPECT_GT(rest.x, start.x + 100.0f) << "it flew right";
  EXPECT_NEAR(rest.y, start.y, 0.5f) << "and only right";

  // A weak mob (20 health; a Captain's shot deals 10) straight ahead.
  const Entity pawn = f.spawn_mob(EnemyMobType::Pawn, {rest.x, rest.y + 300.0f});
  ASSERT_TRUE(f.world().alive(pawn));
  EXPECT_EQ(f.world().get<HealthComponent>(pawn).health, 20u);

  keys.press(KeyCode::Space);
  ASSERT_TRUE(f.frames_until([&] { return !f.destroyed.empty(); }, 120)) << "the mob dies under fire";
  keys.release(KeyCode::Space);

  ASSERT_EQ(f.destroyed.size(), 1u);
  EXPECT_EQ(f.destroyed[0].entity, pawn);
  EXPECT_EQ(f.destroyed[0].mob_type, MobType(EnemyMobType::Pawn));
  EXPECT_FALSE(f.destroyed[0].is_boss);
  f.frames(1);
  EXPECT_FALSE(f.world().alive(pawn)) << "the dead mob is gone from the world";

  // Exactly the two shots it took: each a player's blast into the mob.
  std::vector<std::uint64_t> hits;
  for (const auto& e : f.collisions) {
    if (const auto* hit = std::get_if<zephyrion_interface::collision::MobToProjectileIntersection>(&e)) {
      EXPECT_EQ(hit->mob_entity, pawn);
      EXPECT_EQ(hit->projectile_source, f.ship);
      EXPECT_EQ(hit->projectile_faction, zephyrion_interface::spawnable::Faction::Ally);
      hits.push_back(hit->projectile_damage);
    }
  }
  EXPECT_EQ(hits, (std::vector<std::uint64_t>{10, 10}));
  EXPECT_TRUE(f.damage_to_ship().empty()) << "the mob never reached the ship";
  EXPECT_EQ(f.world().get<HealthComponent>(f.ship).health, 80u);
}

TEST(Fight, AMobsContactOrShotHurtsTheShip) {
  struct Row {
    const char* name;
    EnemyMobType mob;
    float above;                       // where the mob appears, above the ship
    std::vector<std::uint64_t> hits;   // the damage of the first hits, all in one frame
    bool (*is_hit)(const SortedCollisionEvent&);
  };
  const std::vector<Row> rows = {
      // A drone has no weapon: it flies down into the ship.
      {"contact", EnemyMobType::Drone, 60.0f, {12},
       [](const SortedCollisionEvent& e) {
         return std::holds_alternative<zephyrion_interface::collision::PlayerToMobContact>(e);
       }},
      // A pawn fires its first pair of blasts four seconds after it appears
      // (a second's delay, then a reload), from far enough up that it has
      // not reached the ship yet; both blasts strike it together.
      {"shot", EnemyMobType::Pawn, 600.0f, {10, 10},
       [](const SortedCollisionEvent& e) {
         return std::holds_alternative<zephyrion_interface::collision::PlayerToProjectileIntersection>(e);
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Fight f;
    f.spawn_mob(row.mob, f.position(f.ship) + glm::vec2(0.0f, row.above));
    const HealthComponent before = f.world().get<HealthComponent>(f.ship);
    ASSERT_EQ(before.health, 80u);
    ASSERT_EQ(before.shields, 5u);

    ASSERT_TRUE(f.frames_until([&] { return !f.damage_to_ship().empty(); }, 400)) << "the ship is hit";
    f.frames(1);  // the damage is applied
    EXPECT_EQ(f.damage_to_ship(), row.hits);
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(f.collisions.begin(), f.collisions.end(), row.is_hit)),
              row.hits.size());
    // Shields first (5), then the hull.
    std::uint64_t total = 0;
    for (std::uint64_t hit : row.hits) total += hit;
    const HealthComponent after = f.world().get<HealthComponent>(f.ship);
    EXPECT_EQ(after.shields, 0u);
    EXPECT_EQ(after.health, 80u - (total - 5u));
    EXPECT_TRUE(f.world().alive(f.ship));
  }
}
