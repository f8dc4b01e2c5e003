/*
 * Reads and writes the statistics rows of one user, with a separate connection for each operation.
 * The `_on` helpers borrow the caller's connection, which lets the add functions read, sum and
 * write inside one transaction, while the set functions use the same helpers to replace a value
 * outright. Errors are passed up as results, except by the two `get_` functions without a leading
 * underscore, which log them and return an empty value.
 */
#include "zephyrion_storage/src/user_stats.hpp"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

namespace zephyrion_storage::user_stats {

using core::Result;
using core::Statement;
using core::Status;
using zephyrion_interface::spawnable::EnemyMobType;

namespace {

// A missing row is a success with an empty optional, which lets the add function start from zero
// without mistaking a failed read for a new user.
Result<std::optional<UserStat>> read_user_stats_on(core::Connection& db, UserId user_id) {
  auto st = Statement::prepare(db, kSelectUserStat);
  if (!st) return st.error();
  if (auto bound = st->bind_u64(1, user_id); !bound) return bound.error();
  auto row = st->step();
  if (!row) return row.error();
  if (!*row) return std::optional<UserStat>{};
  UserStat stat;
  // Column numbers follow `kSelectUserStat`, whose order (lost, fired, hit) is not that of the
  // initialisers used elsewhere. All three are plain counts, so a mismatch would compile and
  // silently swap totals.
  for (auto [column, field] : {std::pair{0, &UserStat::total_games_lost}, std::pair{1, &UserStat::total_shots_fired},
                               std::pair{2, &UserStat::total_shots_hit}}) {
    auto value = st->column_u64(column);
    if (!value) return value.error();
    stat.*field = *value;
  }
  return std::optional<UserStat>(stat);
}

Status upsert_user_stats_on(core::Connection& db, UserId user_id, const UserStat& stats) {
  const std::string_view sql = kUpsertUserStat;
  spdlog::info("Preparing db upsert {} with param n_shots={}", sql, stats.total_shots_fired);
  auto st = Statement::prepare(db, sql);
  if (!st) return st.error();
  // Parameter 3 is games lost and parameter 4 is shots hit; the numbers have to match the
  // placeholders in the statement, as the types cannot reveal a swap.
  for (auto [index, value] : {std::pair{1, user_id}, std::pair{2, stats.total_shots_fired},
                              std::pair{3, stats.total_games_lost}, std::pair{4, stats.total_shots_hit}}) {
    if (auto bound = st->bind_u64(index, value); !bound) return bound.error();
  }
  return st->execute();
}

Status upsert_mob_kills_on(core::Connection& db, UserId user_id, EnemyMobType kind, std::uint64_t count) {
  auto st = Statement::prepare(db, kUpsertMobKills);
  if (!st) return st.error();
  if (auto bound = st->bind_u64(1, user_id); !bound) return bound.error();
  // The kind is stored as text, which `parse_enemy_mob_type` has to recognise when the row is next
  // loaded.
  if (auto bound = st->bind_text(2, zephyrion_interface::spawnable::enemy_mob_type_text(kind)); !bound) {
    return bound.error();
  }
  if (auto bound = st->bind_u64(3, count); !bound) return bound.error();
  return st->execute();
}

// A stored count plus a new one; a sum past the 64-bit range becomes the
// largest value, which the write then refuses rather than storing a wrapped
// small number.
std::uint64_t plus(std::uint64_t stored, std::uint64_t added) {
  // A sum that fits 64 bits but exceeds 2^63 - 1 is returned as it is; `bind_u64` refuses that
  // too, so the old total stays in the file.
  std::uint64_t sum = 0;
  return __builtin_add_overflow(stored, added, &sum) ? std::numeric_limits<std::uint64_t>::max() : sum;
}

}  // namespace

Result<std::optional<UserStat>> read_user_stats(UserId user_id) {
  auto db = core::get_db();
  if (!db) return db.error();
  return read_user_stats_on(*db, user_id);
}

// No row and a failed read look the same to the caller here; `read_user_stats` keeps them apart.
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
    // This scope ends before any name is parsed, so the connection is held only while rows are
    // fetched. The statement is declared after the connection and is therefore finalised before it
    // closes.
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
    // One unknown name rejects the whole result rather than returning counts with a kind missing.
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
  auto db = core::get_db();
  if (!db) return db.error();
  return upsert_user_stats_on(*db, user_id, stats);
}

Status set_mob_killed_count_for_user(UserId user_id, EnemyMobType kind, std::uint64_t count) {
  auto db = core::get_db();
  if (!db) return db.error();
  return upsert_mob_kills_on(*db, user_id, kind, count);
}

Result<UserStat> add_user_stats_for_user_id(UserId user_id, const UserStat& counts) {
  auto db = core::get_db();
  if (!db) return db.error();
  // Begun before the read, so that no other writer gets between read and write. If two copies both
  // read 100 and add 5 and 7, the later write would leave 107 instead of 112.
  auto transaction = core::Transaction::begin(*db);
  if (!transaction) return transaction.error();
  auto stored = read_user_stats_on(*db, user_id);
  if (!stored) return stored.error();
  const UserStat before = stored->value_or(UserStat{});
  const UserStat after{.total_shots_fired = plus(before.total_shots_fired, counts.total_shots_fired),
                       .total_shots_hit = plus(before.total_shots_hit, counts.total_shots_hit),
                       .total_games_lost = plus(before.total_games_lost, counts.total_games_lost)};
  // Returning early destroys the uncommitted transaction, which rolls back. It is declared after
  // `db`, so the connection is still open at that point.
  if (auto written = upsert_user_stats_on(*db, user_id, after); !written) return written.error();
  if (auto committed = transaction->commit(); !committed) return committed.error();
  return after;
}

// Adds each kind separately within one transaction, so a damaged row costs only its own kind: the
// others are committed and the failed one is reported in `skipped`.
Result<KillCountsAdded> add_mob_killed_counts_for_user(UserId user_id, const MobKillCounts& counts) {
  KillCountsAdded result;
  auto db = core::get_db();
  if (!db) return db.error();
  auto transaction = core::Transaction::begin(*db);
  if (!transaction) return transaction.error();
  const auto add_one = [&](EnemyMobType kind, std::uint64_t count) -> Status {
    auto st = Statement::prepare(*db, kSelectMobKill);
    if (!st) return st.error();
    if (auto bound = st->bind_u64(1, user_id); !bound) return bound.error();
    if (auto bound = st->bind_text(2, zephyrion_interface::spawnable::enemy_mob_type_text(kind)); !bound) {
      return bound.error();
    }
    auto row = st->step();
    if (!row) return row.error();
    // A kind without a row counts as 0, and the upsert then creates its row.
    std::uint64_t stored = 0;
    if (*row) {
      auto value = st->column_u64(0);
      if (!value) return value.error();
      stored = *value;
    }
    return upsert_mob_kills_on(*db, user_id, kind, plus(stored, count));
  };
  for (const auto& [kind, count] : counts) {
    // A zero count creates no row and appears in neither list.
    if (count == 0) continue;
    auto done = add_one(kind, count);
    // A failed statement undoes only itself, unless SQLite gave the whole
    // transaction up (a full disk, an I/O error): then nothing is added.
    if (!done && !db->in_transaction()) return done.error();
    if (done) {
      // Holds the increment, not the new total, because the caller adds it to its own baseline.
      result.added.emplace(kind, count);
    } else {
      result.skipped.emplace_back(kind, done.error());
    }
  }
  // `added` becomes true only with this commit; if it fails, the error replaces the lists and the
  // caller keeps all its counts pending.
  if (auto committed = transaction->commit(); !committed) return committed.error();
  return result;
}

}  // namespace zephyrion_storage::user_stats
