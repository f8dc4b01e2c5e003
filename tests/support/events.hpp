// Reading a world's events from a test, outside any system.
//
//   zephyrion::testing::EventLog<FireWeaponEvent> shots;
//   h.frames(1);
//   auto fired = shots.take(h.world());   // every event sent since the last take
//
// `EventLog` keeps its own read position, like a reading system; call `take`
// at least once every two frames or older events are lost (events live two
// frames). `held_events` gives every event still held, oldest first.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/ecs/event.hpp"
#include "engine/ecs/world.hpp"

namespace zephyrion::testing {

template <typename E>
class EventLog {
 public:
  std::vector<E> take(const engine::ecs::World& world) {
    std::vector<E> out;
    world.resource<engine::ecs::Events<E>>().read_from(cursor_, [&](const E& e) { out.push_back(e); });
    return out;
  }

 private:
  std::size_t cursor_ = 0;
};

template <typename E>
std::vector<E> held_events(const engine::ecs::World& world) {
  std::size_t cursor = 0;
  std::vector<E> out;
  world.resource<engine::ecs::Events<E>>().read_from(cursor, [&](const E& e) { out.push_back(e); });
  return out;
}

}  // namespace zephyrion::testing
