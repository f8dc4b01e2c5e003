// The database plugin: set-up at start, loads when asset loading ends, and
// the play statistics stored each time a run ends.
//
//   on entering LoadingAssets:        db_setup_system
//   on leaving LoadingAssets:         load_user_stats_cache_from_db,
//                                     load_mob_kills_cache_from_db,
//                                     load_game_options_from_db
//   on leaving GameOver or Victory,
//   and on leaving Game for MainMenu
//   (the pause overlay's reset):      flush_user_stats_for_completed_games_to_db,
//                                     flush_mobs_killed_for_completed_games_counters_to_db
//
// What a flush stores is what this program has counted and not yet stored:
// the completed-games caches plus the current-game caches (the run that just
// ended joins the completed-games caches only when the next run starts),
// less `StatsInDatabase`, the counts already in the file (the totals loaded at
// start and every count a flush has added since). The flush adds that to what
// the file holds at that moment, in one transaction, so another copy of the
// game writing the same file loses nothing and no count is stored twice; a
// flush that fails keeps its counts for the next one.
//
// The statistics caches are the counters' resources and `GameOptions` the
// options plugin's; this plugin adds only `StatsReadFailures` and
// `StatsInDatabase`.
//
// A table whose totals could not be read at start is never written back in
// the same run: its rows may be damaged, and the counts could not be checked
// against them. The first skipped write of each table is logged.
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

// The counts of user 0 that the database already holds, as far as this
// program knows: the totals loaded at start plus every count its flushes
// have added since.
struct StatsInDatabase {
  metrics::UserStat stats;
  metrics::MobKillCounts kills;
};

void load_user_stats_cache_from_db(ResMut<metrics::UserStatsByPlayerForCompletedGamesCache> cache,
                                   ResMut<StatsReadFailures> failures, ResMut<StatsInDatabase> stored);
void load_mob_kills_cache_from_db(ResMut<metrics::MobKillsByPlayerForCompletedGames> cache,
                                  ResMut<StatsReadFailures> failures, ResMut<StatsInDatabase> stored);
void load_game_options_from_db(ResMut<zephyrion_interface::game::GameOptions> options);
void flush_user_stats_for_completed_games_to_db(Res<metrics::UserStatsByPlayerForCompletedGamesCache> cache,
                                                Res<metrics::UserStatsByPlayerForCurrentGameCache> current,
                                                ResMut<StatsReadFailures> failures, ResMut<StatsInDatabase> stored);
void flush_mobs_killed_for_completed_games_counters_to_db(Res<metrics::MobKillsByPlayerForCompletedGames> cache,
                                                          Res<metrics::MobKillsByPlayerForCurrentGame> current,
                                                          ResMut<StatsReadFailures> failures,
                                                          ResMut<StatsInDatabase> stored);

struct DBPlugin {
  void build(engine::app::App& app);
};

}  // namespace zephyrion_storage::plugin
