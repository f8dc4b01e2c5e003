// The play events the counters read, queued by a test and sent in the next
// frame's Update, ahead of the counters, as the game's own systems send them.
//
//   zephyrion::testing::add_queued_combat_events(h.app());
//   h.world().resource_mut<zephyrion::testing::QueuedCombatEvents>().fire.push_back(shot);
//   h.frames(1);
//
// Header only: its users link the game's shared types already.
#pragma once

#include <vector>

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "zephyrion_interface/src/collision.hpp"
#include "zephyrion_interface/src/spawnable.hpp"
#include "zephyrion_interface/src/weapon.hpp"

namespace zephyrion::testing {

struct QueuedCombatEvents {
  std::vector<zephyrion_interface::weapon::FireWeaponEvent> fire;
  std::vector<zephyrion_interface::collision::SortedCollisionEvent> collide;
  std::vector<zephyrion_interface::spawnable::MobDestroyedEvent> destroy;
};

// Inserts the queue and the system that empties it into the events each frame.
inline void add_queued_combat_events(engine::app::App& app) {
  app.insert_resource(QueuedCombatEvents{});
  app.add_systems(engine::app::Update,
                  [](engine::ecs::ResMut<QueuedCombatEvents> queued,
                     engine::ecs::EventWriter<zephyrion_interface::weapon::FireWeaponEvent> fire,
                     engine::ecs::EventWriter<zephyrion_interface::collision::SortedCollisionEvent> collide,
                     engine::ecs::EventWriter<zephyrion_interface::spawnable::MobDestroyedEvent> destroy) {
                    for (auto& e : queued->fire) fire.send(e);
                    for (auto& e : queued->collide) collide.send(e);
                    for (auto& e : queued->destroy) destroy.send(e);
                    *queued = QueuedCombatEvents{};
                  });
}

}  // namespace zephyrion::testing
