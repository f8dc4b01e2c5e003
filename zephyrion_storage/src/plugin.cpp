/*
 * Moves play statistics between the database and the in-memory counters, and schedules the systems
 * that do so. A load puts the same totals into a completed-games cache and into the
 * `StatsInDatabase` baseline. A flush sums completed and current counts, subtracts the baseline,
 * adds the rest to the file and raises the baseline only after that succeeds. The loads therefore
 * have to run before the first flush, and a failed load raises a flag that blocks later writes of
 * its table.
 */
#include "zephyrion_storage/src/plugin.hpp"

#include <spdlog/spdlog.h>

#include "engine/app/app.hpp"
#include "engine/ecs/ecs.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_storage/src/core.hpp"
#include "zephyrion_storage/src/options.hpp"
#include "zephyrion_storage/src/user_stats.hpp"

namespace zephyrion_storage::plugin {

using metrics::kLocalUserId;
using metrics::UserStat;
using zephyrion_interface::states::AppStates;

namespace {

// Counted less already stored, never below 0.
std::uint64_t not_yet_stored(std::uint64_t counted, std::uint64_t stored) {
  // A plain unsigned subtraction would wrap to a huge number when the counters are behind the
  // baseline. 12 counted and 10 stored give 2; 8 counted and 10 stored give 0.
  return counted > stored ? counted - stored : 0;
}

// A template so that one lookup serves both the completed-games and the current-game cache. A user
// without an entry yields a default `UserStat`.
template <typename Cache>
metrics::UserStat user_zero(const Cache& cache) {
  auto entry = cache.find(kLocalUserId);
  return entry == cache.end() ? UserStat{} : entry->second;
}

const metrics::MobKillCounts& kills_of_user_zero(const metrics::MobKillsByUser& kills) {
  // Static because a reference to it is returned when the user has no entry; an ordinary local
  // would be gone by the time the caller read it.
  static const metrics::MobKillCounts none;
  auto entry = kills.find(kLocalUserId);
  return entry == kills.end() ? none : entry->second;
}

// The game is closing this frame (the window was closed, or Quit chosen).
bool app_exit_sent(engine::ecs::World& world) {
  bool sent = false;
  // The cursor starts again at 0 on each call, so the check keeps no reading position between
  // frames.
  std::size_t cursor = 0;
  world.resource<engine::ecs::Events<engine::app::AppExit>>().read_from(cursor,
                                                                          [&](const engine::app::AppExit&) { sent = true; });
  return sent;
}

}  // namespace

void load_user_stats_cache_from_db(ResMut<metrics::UserStatsByPlayerForCompletedGamesCache> cache,
                                   ResMut<StatsReadFailures> failures, ResMut<StatsInDatabase> stored) {
  if (!cache.read().empty()) {
    spdlog::warn("evicting data from the in-memory cache. Is this right? UserStatsByPlayerForCompletedGamesCache({})",
                 metrics::debug_text(cache.read()));
  }
  // A failed read and a missing row both leave default totals, but only the failure raises the
  // flag. A player without a row yet can therefore still have counts written.
  auto read = user_stats::read_user_stats(kLocalUserId);
  UserStat stat;
  if (!read) {
    spdlog::error("Could not read user stats. Falling back to zeroed out defaults. {}", read.error().text());
    failures->user_stats = true;
  } else if (*read) {
    stat = **read;
  }
  // Baseline and cache have to start equal. With 100 shots in both, five more give 105 - 100 = 5
  // to add; with the baseline left at 0, the flush would add the stored 100 a second time.
  stored->stats = stat;
  cache->clear();
  cache->emplace(kLocalUserId, stat);
}

void load_mob_kills_cache_from_db(ResMut<metrics::MobKillsByPlayerForCompletedGames> cache,
                                  ResMut<StatsReadFailures> failures, ResMut<StatsInDatabase> stored) {
  if (!cache.read().cache.empty()) {
    spdlog::warn(
        "evicting data from the in-memory mob kills cache. Is this right? MobKillsByPlayerForCompletedGames {{ cache: {} "
        "}}",
        metrics::debug_text(cache.read().cache));
  }
  // A single row that cannot be read, or whose name matches no kind, fails this whole load and so
  // stops all mob kill writes for the run.
  auto read = user_stats::_get_mob_killed_counts_for_user(kLocalUserId);
  metrics::MobKillCounts counts;
  if (!read) {
    spdlog::error("Failed to get mob kill counts from db. Empty result fallback. {}", read.error().text());
    failures->mob_kills = true;
  } else {
    counts = std::move(*read);
  }
  // The baseline is copied before `counts` is moved into the cache; the other way round it would
  // be copied from a moved-from map.
  stored->kills = counts;
  cache->cache.clear();
  cache->cache.emplace(kLocalUserId, std::move(counts));
}

void load_game_options_from_db(ResMut<zephyrion_interface::game::GameOptions> options) {
  // Without a stored row, or after a failed read, the resource keeps the values it already had.
  if (auto stored = options::get_game_options(0)) *options = *stored;
}

void flush_user_stats_for_completed_games_to_db(Res<metrics::UserStatsByPlayerForCompletedGamesCache> cache,
                                                Res<metrics::UserStatsByPlayerForCurrentGameCache> current,
                                                ResMut<StatsReadFailures> failures, ResMut<StatsInDatabase> stored) {
  const UserStat completed = user_zero(*cache);
  const UserStat running = user_zero(*current);
  const UserStat& in_db = stored.read().stats;
  // The member pointer applies one rule to all three counters: 100 completed plus 7 running, less
  // 100 in the file, leaves 7 pending.
  const auto pending_of = [&](std::uint64_t UserStat::*field) {
    return not_yet_stored(completed.*field + running.*field, in_db.*field);
  };
  const UserStat pending{.total_shots_fired = pending_of(&UserStat::total_shots_fired),
                         .total_shots_hit = pending_of(&UserStat::total_shots_hit),
                         .total_games_lost = pending_of(&UserStat::total_games_lost)};
  // Checked before the failure flag, so the warning appears only when counts are really being held
  // back, and an idle flush opens no connection.
  if (pending == UserStat{}) return;
  if (failures.read().user_stats) {
    if (!failures.read().user_stats_skip_logged) {
      failures->user_stats_skip_logged = true;
      spdlog::warn(
          "Not writing user stats to the database in this run: the stored totals could not be read at start, and "
          "writing would replace them.");
    }
    return;
  }
  if (auto done = user_stats::add_user_stats_for_user_id(kLocalUserId, pending); !done) {
    spdlog::error("Failed to flush per-run/game metrics to the database. Skipping. {}", done.error().text());
    return;
  }
  // The baseline rises by what was sent, not to the total the call returns, which may include
  // another copy's counts. If the baseline is 10, the file has grown to 30 and 5 are pending, the
  // call returns 35 but the baseline becomes 15; at 35, the next 20 counts made here would be
  // dropped.
  auto& added = stored->stats;
  added.total_shots_fired += pending.total_shots_fired;
  added.total_shots_hit += pending.total_shots_hit;
  added.total_games_lost += pending.total_games_lost;
}

void flush_mobs_killed_for_completed_games_counters_to_db(Res<metrics::MobKillsByPlayerForCompletedGames> cache,
                                                          Res<metrics::MobKillsByPlayerForCurrentGame> current,
                                                          ResMut<StatsReadFailures> failures,
                                                          ResMut<StatsInDatabase> stored) {
  metrics::MobKillCounts pending;
  const auto& in_db = stored.read().kills;
  // `auto` copies the map, so adding the current run's kills below leaves the completed-games
  // cache unchanged.
  auto counted = kills_of_user_zero(cache->cache);
  for (const auto& [kind, n] : kills_of_user_zero(*current)) counted[kind] += n;
  for (const auto& [kind, n] : counted) {
    auto known = in_db.find(kind);
    if (auto rest = not_yet_stored(n, known == in_db.end() ? 0 : known->second); rest > 0) pending.emplace(kind, rest);
  }
  if (pending.empty()) return;
  if (failures.read().mob_kills) {
    if (!failures.read().mob_kills_skip_logged) {
      failures->mob_kills_skip_logged = true;
      spdlog::warn(
          "Not writing mob kill counts to the database in this run: the stored counts could not be read at start, "
          "and writing would replace them.");
    }
    return;
  }
  spdlog::info("Flushing mob kills to db {}", metrics::debug_text(pending));
  // An error here means that no kind was stored, so the baseline stays put and everything is
  // pending again next time. On success, kinds listed as skipped are left out of the baseline and
  // are retried by the next flush.
  auto done = user_stats::add_mob_killed_counts_for_user(kLocalUserId, pending);
  if (!done) {
    spdlog::error("Error incrementing mob kill count: {}", done.error().text());
    return;
  }
  for (const auto& [kind, error] : done->skipped) spdlog::error("Error incrementing mob kill count: {}", error.text());
  for (const auto& [kind, n] : done->added) stored->kills[kind] += n;
}

void DBPlugin::build(engine::app::App& app) {
  using engine::ecs::OnEnter;
  using engine::ecs::OnExit;
  using engine::ecs::system;
  using engine::ecs::systems;
  app.init_resource<StatsReadFailures>();
  app.init_resource<StatsInDatabase>();
  // Set-up runs on entering the state and the loads on leaving it, so the tables have been
  // created, if set-up succeeded, before they are queried.
  app.add_systems(OnEnter(AppStates::LoadingAssets), system(core::db_setup_system, "db_setup_system"));
  app.add_systems(OnExit(AppStates::LoadingAssets),
                  systems(system(load_user_stats_cache_from_db, "load_user_stats_cache_from_db"),
                          system(load_mob_kills_cache_from_db, "load_mob_kills_cache_from_db"),
                          system(load_game_options_from_db, "load_game_options_from_db")));
  // A run ends on its end screen, or is given up from the pause overlay: the
  // state machine has already moved on when OnExit runs, so the state being
  // MainMenu there tells a reset from Game's other exits (to the end
  // screens, which store the run when they are left).
  const auto flushes = [] {
    // Each call builds a fresh set, because the four registrations below each take their own and
    // two of them attach a run condition.
    return systems(system(flush_user_stats_for_completed_games_to_db, "flush_user_stats_for_completed_games_to_db"),
                   system(flush_mobs_killed_for_completed_games_counters_to_db,
                          "flush_mobs_killed_for_completed_games_counters_to_db"));
  };
  app.add_systems(OnExit(AppStates::GameOver), flushes());
  app.add_systems(OnExit(AppStates::Victory), flushes());
  app.add_systems(OnExit(AppStates::Game), flushes().run_if(engine::ecs::in_state(AppStates::MainMenu)));
  // Closing the game stores what it counted and has not stored yet: a run
  // whose end screen is still up, or one still being played.
  app.add_systems(engine::app::Last, flushes().run_if(engine::ecs::Condition(app_exit_sent) &&
                                                      !engine::ecs::in_state(AppStates::LoadingAssets)));
}

}  // namespace zephyrion_storage::plugin
