// Lifetime play statistics in the database: one user's totals (`UserStat`)
// and kill counts per enemy kind (`EnemiesKilled`).
//
// Reads give what is stored or a fallback. The set_* writes store totals
// through upserts, each on its own connection. The add_* writes are what the
// game flushes with: inside one write transaction they read the stored
// totals, add this program's new counts and store the sums, so two copies of
// the game on one file both keep their counts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "zephyrion_interface/src/game/historical_metrics.hpp"
#include "zephyrion_storage/src/core.hpp"

namespace zephyrion_storage::user_stats {

using zephyrion_interface::game::MobKillCounts;
using zephyrion_interface::game::UserId;
using zephyrion_interface::game::UserStat;

inline constexpr std::string_view kSelectUserStat =
    "\n    SELECT totalGamesLost, totalShotsFired, totalShotsHit FROM  UserStat\n    WHERE userId=?1";
inline constexpr std::string_view kSelectMobKills =
    "\n    SELECT enemyMobType, nKilled FROM  EnemiesKilled \n    WHERE userId=?1\n    ORDER BY enemyMobType LIMIT 50";
inline constexpr std::string_view kUpsertUserStat =
    "\n    INSERT OR REPLACE INTO UserStat (userId, totalShotsFired, totalGamesLost, totalShotsHit)\n"
    "    VALUES (?1,  ?2, ?3, ?4)\n"
    "    ON CONFLICT DO UPDATE SET totalShotsFired=?2, totalGamesLost=?3, totalShotsHit=?4";
inline constexpr std::string_view kUpsertMobKills =
    "\n    INSERT OR REPLACE INTO EnemiesKilled (userId, enemyMobType, nKilled)\n"
    "    VALUES (?1,  ?2, ?3)\n"
    "    ON CONFLICT DO UPDATE SET nKilled=?3";
// One kind's stored count, read before it is added to.
inline constexpr std::string_view kSelectMobKill =
    "\n    SELECT nKilled FROM  EnemiesKilled \n    WHERE userId=?1 AND enemyMobType=?2";

// The user's stored totals: nothing when there is no row; an error when the
// row cannot be read.
core::Result<std::optional<UserStat>> read_user_stats(UserId user_id);
// As `read_user_stats`, but a failure is logged ("Could not read user stats.
// Falling back to zeroed out defaults. " and the error) and gives nothing.
std::optional<UserStat> get_user_stats(UserId user_id);

// The user's stored kill counts (at most 50 rows), or the first failure; a
// kind name that does not parse is an `Internal` error.
core::Result<MobKillCounts> _get_mob_killed_counts_for_user(UserId user_id);
// As above, but a failure is logged ("Failed to get mob kill counts from db.
// Empty result fallback. " and the error) and gives an empty map.
MobKillCounts get_mob_killed_counts_for_user(UserId user_id);

// Writes the user's totals (one connection, one upsert).
core::Status set_user_stats_for_user_id(UserId user_id, const UserStat& stats);
// Writes one kind's kill count (one connection, one upsert).
core::Status set_mob_killed_count_for_user(UserId user_id, zephyrion_interface::spawnable::EnemyMobType kind,
                                           std::uint64_t count);

// Adds `counts` to the user's stored totals (a missing row counts as zeros)
// in one transaction; gives the totals now stored. On failure nothing is
// added.
core::Result<UserStat> add_user_stats_for_user_id(UserId user_id, const UserStat& counts);

// What `add_mob_killed_counts_for_user` did: the kinds whose counts were
// added, and the kinds skipped with the failure of each.
struct KillCountsAdded {
  MobKillCounts added;
  std::vector<std::pair<zephyrion_interface::spawnable::EnemyMobType, core::OurDBError>> skipped;
};
// Adds each kind's count to the stored one (a missing row counts as 0) in one
// transaction. A kind whose row cannot be read or written is skipped and the
// others are still added; an error means nothing was added.
core::Result<KillCountsAdded> add_mob_killed_counts_for_user(UserId user_id, const MobKillCounts& counts);

}  // namespace zephyrion_storage::user_stats
