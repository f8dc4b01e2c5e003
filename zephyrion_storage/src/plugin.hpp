// The database plugin: set-up at start, loads when asset loading ends,
// statistics written when the game-over screen is left.
//
//   on entering LoadingAssets: db_setup_system
//   on leaving LoadingAssets:  load_user_stats_cache_from_db,
//                              load_mob_kills_cache_from_db,
//                              load_game_options_from_db
//   on leaving GameOver:       flush_user_stats_for_completed_games_to_db,
//                              flush_mobs_killed_for_completed_games_counters_to_db
//
// Leaving Victory writes nothing. The statistics caches are the counters'
// resources and `GameOptions` the options plugin's; this plugin adds only
// `StatsReadFailures`.
//
// A table whose totals could not be read at start is never written back in
// the same run: the caches then start from zero, and writing them would
// replace the stored lifetime totals with this run's counts. The first
// skipped write of each table is logged.
#pragma once

#include "engine/app/app.hpp"
#include "engine/ecs/system.hpp"
#include "zephyrion_interface/src/game.hpp"
#include "zephyrion_interface/src/game/historical_metrics.hpp"

namespace zephyrion_storage::plugin {

// Which statistics tables failed to load in this run, and whether their
// skipped write has been logged.
struct StatsReadFailures {
  bool user_stats = false;
  bool mob_kills = false;
  bool user_stats_skip_logged = false;
  bool mob_kills_skip_logged = false;
};

namespace metrics = zephyrion_interface::game;
using engine::ecs::Res;
using engine::ecs::ResMut;

void load_user_stats_cache_from_db(ResMut<metrics::UserStatsByPlayerForCompletedGamesCache> cache,
                                   ResMut<StatsReadFailures> failures);
void load_mob_kills_cache_from_db(ResMut<metrics::MobKillsByPlayerForCompletedGames> cache,
                                  ResMut<StatsReadFailures> failures);
void load_game_options_from_db(ResMut<zephyrion_interface::game::GameOptions> options);
void flush_user_stats_for_completed_games_to_db(Res<metrics::UserStatsByPlayerForCompletedGamesCache> cache,
                                                ResMut<StatsReadFailures> failures);
void flush_mobs_killed_for_completed_games_counters_to_db(Res<metrics::MobKillsByPlayerForCompletedGames> cache,
                                                          ResMut<StatsReadFailures> failures);

struct DBPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion_storage::plugin
