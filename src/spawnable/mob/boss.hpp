// Boss tracking: `check_boss_mobs_system` reports with `BossesDestroyedEvent`
// that a boss fight is over.
//
// For every `MobDestroyedEvent` of a boss, in order, it counts the mobs that
// still carry `BossComponent`; with none left it logs "Sending bosses
// destroyed event" and sends one event (two boss deaths read in one run with
// none left send two). A boss that leaves the arena without dying (removed at
// the bottom gate, or any other removal) sends no destroyed event; so the
// check also remembers the bosses it saw on its last run, and when one of them
// is gone unreported and no boss is left, it sends the event too, so that the
// boss phase still ends. The memory is cleared when the game screen is left.
//
// The check runs after mob spawning. Every system's removals are applied as
// soon as it finishes, so whichever side of the behaviour pass the check
// runs on, it reads a boss's destroyed event in the same run in which the
// boss is gone from its count.
#pragma once

#include <vector>

#include "engine/ecs/ecs.hpp"
#include "src/spawnable/mob/events.hpp"
#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion::spawnable::mob {

// The bosses alive at the end of the last boss check.
struct BossWatchResource {
  std::vector<engine::ecs::Entity> bosses;
};

void check_boss_mobs_system(
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::spawnable::BossComponent>> bosses,
    engine::ecs::EventReader<zephyrion_interface::spawnable::MobDestroyedEvent> destroyed,
    engine::ecs::EventWriter<BossesDestroyedEvent> bosses_destroyed, engine::ecs::ResMut<BossWatchResource> watch);

// Forgets the bosses of the last game (on leaving the game screen).
void clear_boss_watch_system(engine::ecs::ResMut<BossWatchResource> watch);

}  // namespace zephyrion::spawnable::mob
