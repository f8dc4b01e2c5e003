// Play statistics: one user's totals and the four caches that hold them.
//
// The counters (src/game/counters) fill the current-game caches while a run
// is played and roll them into the completed-games caches when the next run
// starts; the storage library loads the completed-games caches from the
// database when asset loading ends and, each time a run ends, adds to the
// database what both kinds of cache hold beyond what it already stored; the
// end screens show the current-game caches.
//
// Everything is kept under user id 0 (`kLocalUserId`): player one's shots and
// hits and every destroyed enemy mob. The caches are hash maps without a
// defined order. `UserStatsByPlayerForCurrentGameCache`,
// `MobKillsByPlayerForCurrentGame` and `UserStatsByPlayerForCompletedGamesCache`
// are the map itself; `MobKillsByPlayerForCompletedGames` keeps its map in the
// field `cache`.
//
//   const auto& stats = world.resource<UserStatsByPlayerForCurrentGameCache>();
//   if (auto it = stats.find(kLocalUserId); it != stats.end()) shots = it->second.total_shots_fired;
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "zephyrion_interface/src/spawnable.hpp"

namespace zephyrion_interface::game {

using UserId = std::uint64_t;
inline constexpr UserId kLocalUserId = 0;

// One user's lifetime (or one run's) totals; the shape of a `UserStat` row.
struct UserStat {
  std::uint64_t total_shots_fired = 0;
  std::uint64_t total_shots_hit = 0;
  std::uint64_t total_games_lost = 0;
  friend bool operator==(const UserStat&, const UserStat&) = default;
};

using UserStatsByUser = std::unordered_map<UserId, UserStat>;
using MobKillCounts = std::unordered_map<spawnable::EnemyMobType, std::uint64_t>;
using MobKillsByUser = std::unordered_map<UserId, MobKillCounts>;

// The run in progress (or, between runs, the run that ended last).
struct UserStatsByPlayerForCurrentGameCache : UserStatsByUser {};
struct MobKillsByPlayerForCurrentGame : MobKillsByUser {};

// Totals over completed runs, as loaded from and written to the database.
struct UserStatsByPlayerForCompletedGamesCache : UserStatsByUser {};
struct MobKillsByPlayerForCompletedGames {
  MobKillsByUser cache;
};

// Readable renderings for log lines, e.g. "{0: UserStat { total_shots_fired: 3, ... }}".
std::string debug_text(const UserStat& stat);
std::string debug_text(const UserStatsByUser& stats);
std::string debug_text(const MobKillCounts& kills);
std::string debug_text(const MobKillsByUser& kills);

}  // namespace zephyrion_interface::game
