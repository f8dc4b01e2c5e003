#include "zephyrion_storage/src/user_stats.hpp"

#include <string>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

namespace zephyrion_storage::user_stats {

using core::Result;
using core::Statement;
using core::Status;
using zephyrion_interface::spawnable::EnemyMobType;

Result<std::optional<UserStat>> read_user_stats(UserId user_id) {
  auto db = core::get_db();
  if (!db) return db.error();
  auto st = Statement::prepare(*db, kSelectUserStat);
  if (!st) return st.error();
  if (auto bound = st->bind_u64(1, user_id); !bound) return bound.error();
  auto row = st->step();
  if (!row) return row.error();
  if (!*row) return std::optional<UserStat>{};
  UserStat stat;
  for (auto [column, field] : {std::pair{0, &UserStat::total_games_lost}, std::pair{1, &UserStat::total_shots_fired},
                               std::pair{2, &UserStat::total_shots_hit}}) {
    auto value = st->column_u64(column);
    if (!value) return value.error();
    stat.*field = *value;
  }
  return std::optional<UserStat>(stat);
}

std::optional<UserStat> get_user_stats(UserId user_id) {
  auto stat = read_user_stats(user_id);
  if (!stat) {
    spdlog::error("Could not read user stats. Falling back to zeroed out defaults. {}", stat.error().text());
    return std::nullopt;
  }
  return *stat;
}

Result<MobKillCounts> _get_mob_killed_counts_for_user(UserId user_id) {
  std::vector<std::pair<std::string, std::uint64_t>> rows;
  {
    auto db = core::get_db();
    if (!db) return db.error();
    auto st = Statement::prepare(*db, kSelectMobKills);
    if (!st) return st.error();
    if (auto bound = st->bind_u64(1, user_id); !bound) return bound.error();
    for (;;) {
      auto row = st->step();
      if (!row) return row.error();
      if (!*row) break;
      auto name = st->column_text(0);
      if (!name) return name.error();
      auto count = st->column_u64(1);
      if (!count) return count.error();
      rows.emplace_back(std::move(*name), *count);
    }
  }
  MobKillCounts counts;
  for (const auto& [name, count] : rows) {
    auto kind = zephyrion_interface::spawnable::parse_enemy_mob_type(name);
    if (!kind) return core::OurDBError::internal("Failed to read mob data from db Matching variant not found");
    counts[*kind] = count;
  }
  return counts;
}

MobKillCounts get_mob_killed_counts_for_user(UserId user_id) {
  auto counts = _get_mob_killed_counts_for_user(user_id);
  if (!counts) {
    spdlog::error("Failed to get mob kill counts from db. Empty result fallback. {}", counts.error().text());
    return {};
  }
  return std::move(*counts);
}

Status set_user_stats_for_user_id(UserId user_id, const UserStat& stats) {
  const std::string_view sql = kUpsertUserStat;
  auto db = core::get_db();
  if (!db) return db.error();
  spdlog::info("Preparing db upsert {} with param n_shots={}", sql, stats.total_shots_fired);
  auto st = Statement::prepare(*db, sql);
  if (!st) return st.error();
  for (auto [index, value] : {std::pair{1, user_id}, std::pair{2, stats.total_shots_fired},
                              std::pair{3, stats.total_games_lost}, std::pair{4, stats.total_shots_hit}}) {
    if (auto bound = st->bind_u64(index, value); !bound) return bound.error();
  }
  return st->execute();
}

Status set_mob_killed_count_for_user(UserId user_id, EnemyMobType kind, std::uint64_t count) {
  auto db = core::get_db();
  if (!db) return db.error();
  auto st = Statement::prepare(*db, kUpsertMobKills);
  if (!st) return st.error();
  if (auto bound = st->bind_u64(1, user_id); !bound) return bound.error();
  if (auto bound = st->bind_text(2, zephyrion_interface::spawnable::enemy_mob_type_text(kind)); !bound) return bound.error();
  if (auto bound = st->bind_u64(3, count); !bound) return bound.error();
  return st->execute();
}

}  // namespace zephyrion_storage::user_stats
