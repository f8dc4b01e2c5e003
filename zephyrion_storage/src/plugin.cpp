#include "zephyrion_storage/src/plugin.hpp"

#include <spdlog/spdlog.h>

#include "engine/ecs/ecs.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_storage/src/core.hpp"
#include "zephyrion_storage/src/options.hpp"
#include "zephyrion_storage/src/user_stats.hpp"

namespace zephyrion_storage::plugin {

using metrics::kLocalUserId;
using metrics::UserStat;
using zephyrion_interface::states::AppStates;

void load_user_stats_cache_from_db(ResMut<metrics::UserStatsByPlayerForCompletedGamesCache> cache,
                                   ResMut<StatsReadFailures> failures) {
  if (!cache.read().empty()) {
    spdlog::warn("evicting data from the in-memory cache. Is this right? UserStatsByPlayerForCompletedGamesCache({})",
                 metrics::debug_text(cache.read()));
  }
  auto stored = user_stats::read_user_stats(kLocalUserId);
  UserStat stat;
  if (!stored) {
    spdlog::error("Could not read user stats. Falling back to zeroed out defaults. {}", stored.error().text());
    failures->user_stats = true;
  } else if (*stored) {
    stat = **stored;
  }
  cache->clear();
  cache->emplace(kLocalUserId, stat);
}

void load_mob_kills_cache_from_db(ResMut<metrics::MobKillsByPlayerForCompletedGames> cache,
                                  ResMut<StatsReadFailures> failures) {
  if (!cache.read().cache.empty()) {
    spdlog::warn(
        "evicting data from the in-memory mob kills cache. Is this right? MobKillsByPlayerForCompletedGames {{ cache: {} "
        "}}",
        metrics::debug_text(cache.read().cache));
  }
  auto stored = user_stats::_get_mob_killed_counts_for_user(kLocalUserId);
  metrics::MobKillCounts counts;
  if (!stored) {
    spdlog::error("Failed to get mob kill counts from db. Empty result fallback. {}", stored.error().text());
    failures->mob_kills = true;
  } else {
    counts = std::move(*stored);
  }
  cache->cache.clear();
  cache->cache.emplace(kLocalUserId, std::move(counts));
}

void load_game_options_from_db(ResMut<zephyrion_interface::game::GameOptions> options) {
  if (auto stored = options::get_game_options(0)) *options = *stored;
}

void flush_user_stats_for_completed_games_to_db(Res<metrics::UserStatsByPlayerForCompletedGamesCache> cache,
                                                ResMut<StatsReadFailures> failures) {
  auto entry = cache->find(kLocalUserId);
  if (entry == cache->end()) return;
  if (failures.read().user_stats) {
    if (!failures.read().user_stats_skip_logged) {
      failures->user_stats_skip_logged = true;
      spdlog::warn(
          "Not writing user stats to the database in this run: the stored totals could not be read at start, and "
          "writing would replace them.");
    }
    return;
  }
  if (auto done = user_stats::set_user_stats_for_user_id(kLocalUserId, entry->second); !done) {
    spdlog::error("Failed to flush per-run/game metrics to the database. Skipping. {}", done.error().text());
  }
}

void flush_mobs_killed_for_completed_games_counters_to_db(Res<metrics::MobKillsByPlayerForCompletedGames> cache,
                                                          ResMut<StatsReadFailures> failures) {
  if (failures.read().mob_kills) {
    if (!failures.read().mob_kills_skip_logged) {
      failures->mob_kills_skip_logged = true;
      spdlog::warn(
          "Not writing mob kill counts to the database in this run: the stored counts could not be read at start, "
          "and writing would replace them.");
    }
    return;
  }
  spdlog::info("Flushing mob kills to db {}", metrics::debug_text(cache->cache));
  auto entry = cache->cache.find(kLocalUserId);
  if (entry == cache->cache.end()) return;
  for (const auto& [kind, count] : entry->second) {
    if (auto done = user_stats::set_mob_killed_count_for_user(kLocalUserId, kind, count); !done) {
      spdlog::error("Error incrementing mob kill count: {}", done.error().text());
    }
  }
}

void DBPlugin::build(engine::app::App& app) {
  using engine::ecs::OnEnter;
  using engine::ecs::OnExit;
  using engine::ecs::system;
  using engine::ecs::systems;
  app.init_resource<StatsReadFailures>();
  app.add_systems(OnEnter(AppStates::LoadingAssets), system(core::db_setup_system, "db_setup_system"));
  app.add_systems(OnExit(AppStates::LoadingAssets),
                  systems(system(load_user_stats_cache_from_db, "load_user_stats_cache_from_db"),
                          system(load_mob_kills_cache_from_db, "load_mob_kills_cache_from_db"),
                          system(load_game_options_from_db, "load_game_options_from_db")));
  app.add_systems(OnExit(AppStates::GameOver),
                  systems(system(flush_user_stats_for_completed_games_to_db, "flush_user_stats_for_completed_games_to_db"),
                          system(flush_mobs_killed_for_completed_games_counters_to_db,
                                 "flush_mobs_killed_for_completed_games_counters_to_db")));
}

}  // namespace zephyrion_storage::plugin
