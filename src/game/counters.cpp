/*
 * Collects counts for the running game in two current-game caches and merges them into the
 * completed-games caches when the next game begins. Three systems read events each frame and write
 * only to the current caches. The roll-over then moves those numbers across and empties the
 * current caches, so a finished game's counts stay there until Game is entered again. Lost games
 * skip this path and go straight into the completed statistics.
 */
#include "src/game/counters.hpp"

#include <optional>

#include <spdlog/spdlog.h>

#include "zephyrion_interface/src/states.hpp"

namespace zephyrion::game::counters {

using metrics::kLocalUserId;
using zephyrion_interface::player::PlayerIDComponent;

namespace {
// Returns the first ship with the id One, or nothing when no such ship exists, in which case both
// callers stop early.
std::optional<Entity> player_one_ship(PlayerShips& players) {
  for (auto [entity, id] : players) {
    if (id == PlayerIDComponent::One) return entity;
  }
  return std::nullopt;
}
}  // namespace

void count_shots_fired_by_player_1_system(PlayerShips players,
                                          EventReader<zephyrion_interface::weapon::FireWeaponEvent> fired,
                                          ResMut<metrics::UserStatsByPlayerForCurrentGameCache> stats) {
  const auto ship = player_one_ship(players);
  if (!ship) return;  // the events stay unread
  std::uint64_t shots = 0;
  fired.for_each([&](const auto& event) { shots += event.source_entity == *ship ? 1 : 0; });
  // Returning here keeps operator[] below from creating an entry when nothing was fired; the hit
  // counter depends on whether that entry exists.
  if (shots == 0) return;
  spdlog::debug("Incrementing total player 1 shots by {}", shots);
  (*stats)[kLocalUserId].total_shots_fired += shots;
}

void inc_in_memory_projectile_hits_counter_system(
    PlayerShips players, EventReader<zephyrion_interface::collision::SortedCollisionEvent> collisions,
    ResMut<metrics::UserStatsByPlayerForCurrentGameCache> stats) {
  using namespace zephyrion_interface::collision;
  const auto ship = player_one_ship(players);
  if (!ship) return;  // the events stay unread
  std::uint64_t hits = 0;
  collisions.for_each([&](const SortedCollisionEvent& event) {
    // A projectile can hit by overlap or by solid contact, and both forms count. Hits on mob
    // segments are not counted, as are all other collision kinds.
    if (const auto* hit = std::get_if<MobToProjectileIntersection>(&event)) {
      hits += hit->projectile_source == *ship ? 1 : 0;
    } else if (const auto* contact = std::get_if<MobToProjectileContact>(&event)) {
      hits += contact->projectile_source == *ship ? 1 : 0;
    }
  });
  // The lookup with find does not insert, so hits read while user 0 has no entry are dropped.
  if (auto entry = stats.read().find(kLocalUserId); entry != stats.read().end()) {
    stats->at(kLocalUserId).total_shots_hit += hits;
  }
}

void inc_in_memory_mob_destroyed_for_current_game_cache(
    EventReader<zephyrion_interface::spawnable::MobDestroyedEvent> destroyed,
    ResMut<metrics::MobKillsByPlayerForCurrentGame> kills) {
  // This creates user 0's entry even when no mob was destroyed, so the kill map can hold an empty
  // inner map.
  auto& mine = (*kills)[kLocalUserId];
  destroyed.for_each([&](const auto& event) {
    // Mobs that are not enemies yield no kind and are skipped.
    if (auto kind = event.mob_type.enemy()) mine[*kind] += 1;
  });
}

void roll_current_game_counters_into_completed_game_metrics(
    ResMut<metrics::MobKillsByPlayerForCurrentGame> current_kills,
    ResMut<metrics::MobKillsByPlayerForCompletedGames> completed_kills,
    ResMut<metrics::UserStatsByPlayerForCurrentGameCache> current_stats,
    ResMut<metrics::UserStatsByPlayerForCompletedGamesCache> completed_stats) {
  spdlog::debug("mobs_destroyed_counters_by_player : {}", metrics::debug_text(current_kills.read()));
  for (const auto& [user, counts] : current_kills.read()) {
    // Without this test, a game with no kills would add an empty entry to the completed totals.
    if (counts.empty()) continue;
    auto& total = completed_kills->cache[user];
    for (const auto& [kind, n] : counts) total[kind] += n;
  }
  // Clearing must follow the merge: done earlier it would lose the counts, and left out it would
  // add them again at the next game.
  current_kills->clear();
  for (const auto& [user, stat] : current_stats.read()) {
    auto [entry, inserted] = completed_stats->try_emplace(user, stat);
    // A new entry already holds the full copy, so adding again would double it: 5 shots would
    // become 10. An existing entry with 20 shots goes on to 25.
    if (inserted) continue;
    entry->second.total_shots_fired += stat.total_shots_fired;
    entry->second.total_shots_hit += stat.total_shots_hit;
    entry->second.total_games_lost += stat.total_games_lost;
  }
  current_stats->clear();
}

// Creates the entry if needed, so the next roll-over finds it and adds that game's shots and hits
// to it.
void inc_completed_games_played_counter(ResMut<metrics::UserStatsByPlayerForCompletedGamesCache> completed_stats) {
  (*completed_stats)[kLocalUserId].total_games_lost += 1;
}

void CountingMetricsPlugin::build(engine::app::App& app) {
  using engine::ecs::OnEnter;
  using engine::ecs::system;
  using engine::ecs::systems;
  using zephyrion_interface::states::AppStates;
  app.insert_resource(metrics::MobKillsByPlayerForCompletedGames{});
  app.insert_resource(metrics::MobKillsByPlayerForCurrentGame{});
  app.insert_resource(metrics::UserStatsByPlayerForCompletedGamesCache{});
  app.insert_resource(metrics::UserStatsByPlayerForCurrentGameCache{});
  app.add_event<zephyrion_interface::weapon::FireWeaponEvent>();
  app.add_event<zephyrion_interface::collision::SortedCollisionEvent>();
  app.add_event<zephyrion_interface::spawnable::MobDestroyedEvent>();
  app.add_systems(engine::app::Update,
                  systems(system(inc_in_memory_mob_destroyed_for_current_game_cache,
                                 "inc_in_memory_mob_destroyed_for_current_game_cache"),
                          system(count_shots_fired_by_player_1_system, "count_shots_fired_by_player_1_system"),
                          system(inc_in_memory_projectile_hits_counter_system,
                                 "inc_in_memory_projectile_hits_counter_system")));
  app.add_systems(OnEnter(AppStates::Game),
                  system(roll_current_game_counters_into_completed_game_metrics,
                         "roll_current_game_counters_into_completed_game_metrics"));
  app.add_systems(OnEnter(AppStates::GameOver),
                  system(inc_completed_games_played_counter, "inc_completed_games_played_counter"));
}

}  // namespace zephyrion::game::counters
