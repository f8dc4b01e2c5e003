// A headless game for the mob tests: the spawnable plugin (and the loot
// tables) in a world that is playing a game, with the shared events
// registered, the built-in sprite scale (3) and stop threshold (0.1), empty
// sprite sheets, and every event of interest collected as it is sent.
//
//   MobFixture f;                      // or MobFixture(/*physics=*/true, frame_step)
//   auto boss = f.spawn_mob(Enemy(MechaSaucetron), {0, 300}, /*boss=*/true);
//   f.send_collision(PlayerToMobContact{player, boss, 10, 20});
//   f.frame();
//   f.sent<DamageDealtEvent>()         // everything sent since the start
#pragma once

#include <chrono>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "engine/ecs/ecs.hpp"
#include "tests/support/headless_app.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::testing {

template <class E>
struct Collected {
  std::vector<E> events;
};

class MobFixture : public ::testing::Test {
 protected:
  explicit MobFixture(bool physics = false, std::chrono::nanoseconds step = zephyrion::testing::kFixedStep);

  engine::ecs::World& world() { return headless_.world(); }
  engine::app::App& app() { return headless_.app(); }
  void frame(int n = 1) { headless_.frames(n); }
  template <class F>
  bool frames_until(F&& done, int limit) {
    return headless_.frames_until(std::forward<F>(done), limit);
  }

  void send_collision(const zephyrion_interface::collision::SortedCollisionEvent& event);
  void send(const zephyrion_interface::spawnable::SpawnMobEvent& event);

  // A player ship at `position`: reach and pull of its attraction, factor on
  // the contact damage it takes.
  engine::ecs::Entity spawn_player(glm::vec2 position, float reach = 0.0f, float pull = 0.0f,
                                   float incoming_damage = 1.0f);
  // A dropped pickup at rest at `position`.
  engine::ecs::Entity spawn_pickup(glm::vec2 position);
  // Sends one spawn request and runs the frame that builds it; the new mob.
  engine::ecs::Entity spawn_mob(zephyrion_interface::spawnable::MobType kind, glm::vec2 position, bool boss = false,
                                glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Every mob segment, in spawn order.
  std::vector<engine::ecs::Entity> segments();

  template <class E>
  const std::vector<E>& sent() {
    return world().resource<Collected<E>>().events;
  }
  template <class E>
  void forget() {
    world().resource_mut<Collected<E>>().events.clear();
  }
  void forget_all();

 private:
  template <class E>
  void collect();

  zephyrion::testing::HeadlessApp headless_;
};

}  // namespace zephyrion::spawnable::testing
