/*
 * Ticks the despawn timers and queues removal of the entities whose timer ran out.
 */
#include "src/spawnable/despawn_timer.hpp"

namespace zephyrion::spawnable {

void despawn_timer_system(
    engine::ecs::Res<engine::time::Time> time,
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::Mut<zephyrion_interface::spawnable::DespawnTimerComponent>>
        timers,
    engine::ecs::Commands commands) {
  for (auto [entity, timer] : timers) {
    // The call both advances the timer and reports its finish, so it must run once per entity and
    // frame.
    if (zephyrion_interface::spawnable::tick_despawn_timer(*timer, time->delta())) {
      commands.entity(entity).despawn_recursive();
    }
  }
}

}  // namespace zephyrion::spawnable
