/*
 * Decides when the last boss is gone by comparing three lists: bosses alive now, bosses reported
 * destroyed in this run, and bosses remembered from the previous run. Destroyed events are
 * answered first, the remembered list then catches silent removals, and the living bosses are
 * stored for the next run.
 */
#include "src/spawnable/mob/boss.hpp"

#include <algorithm>

#include <spdlog/spdlog.h>

namespace zephyrion::spawnable::mob {

namespace {

void send_bosses_destroyed(engine::ecs::EventWriter<BossesDestroyedEvent>& out) {
  spdlog::info("Sending bosses destroyed event");
  out.send(BossesDestroyedEvent{});
}

}  // namespace

void check_boss_mobs_system(
    engine::ecs::Query<engine::ecs::Entity, engine::ecs::With<zephyrion_interface::spawnable::BossComponent>> bosses,
    engine::ecs::EventReader<zephyrion_interface::spawnable::MobDestroyedEvent> destroyed,
    engine::ecs::EventWriter<BossesDestroyedEvent> bosses_destroyed, engine::ecs::ResMut<BossWatchResource> watch) {
  std::vector<engine::ecs::Entity> alive;
  for (const engine::ecs::Entity boss : bosses) alive.push_back(boss);

  std::vector<engine::ecs::Entity> reported;
  bool sent = false;
  destroyed.for_each([&](const zephyrion_interface::spawnable::MobDestroyedEvent& event) {
    if (!event.is_boss) return;
    // Recorded even while other bosses live, so the silent-removal test below does not count this
    // one.
    reported.push_back(event.entity);
    if (alive.empty()) {
      send_bosses_destroyed(bosses_destroyed);
      sent = true;
    }
  });

  const auto contains = [](const std::vector<engine::ecs::Entity>& list, engine::ecs::Entity e) {
    return std::find(list.begin(), list.end(), e) != list.end();
  };
  const bool removed_unreported = std::any_of(watch.read().bosses.begin(), watch.read().bosses.end(), [&](auto e) {
    return !contains(alive, e) && !contains(reported, e);
  });
  // If A and B vanish together and only A was reported, A's event has already been answered, and
  // sent keeps B from adding a second one.
  if (removed_unreported && alive.empty() && !sent) send_bosses_destroyed(bosses_destroyed);

  // Must come after the comparison above, which needs the old list; alive is moved from here and
  // not used again.
  if (watch.read().bosses != alive) watch->bosses = std::move(alive);
}

void clear_boss_watch_system(engine::ecs::ResMut<BossWatchResource> watch) {
  if (!watch.read().bosses.empty()) watch->bosses.clear();
}

}  // namespace zephyrion::spawnable::mob
