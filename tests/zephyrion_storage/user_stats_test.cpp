/*
 * Checks how player totals, kill counts and game options go to and from the SQLite file, including
 * how bad stored values are reported. A test usually arranges rows over a plain second connection,
 * calls the storage functions, then compares the returned value, the log text and the rows left
 * behind. The two meet only in the file named by ZEPHYRION_DB_PATH. Reads turn failure into an
 * empty result plus a log line, so the log is what separates a bad row from a missing one; writes
 * return their error to the caller.
 */
#include "zephyrion_storage/src/user_stats.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/env.hpp"
#include "tests/support/files.hpp"
#include "tests/support/log.hpp"
#include "tests/zephyrion_storage/raw_db.hpp"
#include "zephyrion_storage/src/options.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zephyrion_storage::user_stats;
using zephyrion::testing::CapturedLog;
using zephyrion::testing::RawDb;
using zephyrion::testing::Rows;
using zephyrion::testing::ScopedEnv;
using zephyrion::testing::TempDir;
using zephyrion_interface::game::GameOptions;
using zephyrion_interface::spawnable::EnemyMobType;

// Gives each test its own temporary database with the tables already made, so no rows carry over
// from one test to another.
class StoredStats : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so the environment variable already names the
  // temporary file when the tables are created. The tests insert into UserStat and EnemiesKilled
  // without creating them, and so depend on this step.
  void SetUp() override {
    CapturedLog quiet;
    zephyrion_storage::core::db_setup_system();
  }
  fs::path db_path() const { return dir.path() / "stats.sqlite"; }
  // Must stay declared before db_env: members are initialised in declaration order, and db_env's
  // initialiser calls db_path(), which reads dir.
  TempDir dir;
  ScopedEnv db_env{"ZEPHYRION_DB_PATH", db_path().string()};
};

TEST_F(StoredStats, TotalsAreReadInTheirOwnColumnsAndOnlyForTheAskedUser) {
  EXPECT_EQ(get_user_stats(0), std::nullopt);
  // The columns are listed in another order than the struct's fields and hold different numbers,
  // so a mix-up of columns would show. User 1's nines would show a missing user filter.
  RawDb(db_path()).exec(
      "INSERT INTO UserStat (userId, totalGamesLost, totalShotsFired, totalShotsHit) VALUES (0, 2, 20, 7), (1, 9, 9, 9)");
  CapturedLog log;
  EXPECT_EQ(get_user_stats(0), (UserStat{.total_shots_fired = 20, .total_shots_hit = 7, .total_games_lost = 2}));
  EXPECT_EQ(get_user_stats(5), std::nullopt);
  // A user without a row, such as 5, is an ordinary empty result and logs nothing.
  EXPECT_EQ(log.text(), "");
}

TEST_F(StoredStats, CounterThatIsNotANonNegativeIntegerFailsTheWholeRead) {
  struct Case {
    std::string column;
    std::string value;
    std::string error;
  };
  // The index in each message is the column's place in the query's result, not in the table:
  // totalGamesLost is 0 here although the table below has it last. A negative number has the right
  // type, so it fails on range instead, with a message that gives no column name.
  const std::vector<Case> cases = {
      {"totalGamesLost", "NULL", "Invalid column type Null at index: 0, name: totalGamesLost"},
      {"totalShotsFired", "2.5", "Invalid column type Real at index: 1, name: totalShotsFired"},
      {"totalShotsHit", "'seven'", "Invalid column type Text at index: 2, name: totalShotsHit"},
      {"totalShotsHit", "x'07'", "Invalid column type Blob at index: 2, name: totalShotsHit"},
      {"totalGamesLost", "-5", "Integer -5 out of range at index 0"},
  };
  for (const auto& c : cases) {
    RawDb raw(db_path());
    // The columns are declared without types so that SQLite keeps each value as written, with no
    // conversion towards a column type. Dropping the table also removes the previous case's row.
    raw.exec("DROP TABLE UserStat; CREATE TABLE UserStat (userId, totalShotsFired, totalShotsHit, totalGamesLost)");
    raw.exec("INSERT INTO UserStat VALUES (0, 1, 1, 1)");
    raw.exec("UPDATE UserStat SET " + c.column + " = " + c.value);
    CapturedLog log;
    EXPECT_EQ(get_user_stats(0), std::nullopt) << c.column << " = " << c.value;
    EXPECT_EQ(log.text(), "error Could not read user stats. Falling back to zeroed out defaults. Sqlite Error: " + c.error + "\n");
  }
}

TEST_F(StoredStats, TotalsWriteInsertsThenReplacesWithExactlyTheGivenValues) {
  const UserStat first{.total_shots_fired = 20, .total_shots_hit = 7, .total_games_lost = 2};
  const UserStat second{.total_shots_fired = 25, .total_shots_hit = 9, .total_games_lost = 3};
  // The second pass finds a row already there and must replace it: the shots end at 25, not at 20
  // + 25 = 45.
  for (const auto& stat : {first, second}) {
    CapturedLog log;
    ASSERT_TRUE(set_user_stats_for_user_id(0, stat));
    EXPECT_EQ(log.count(" with param n_shots=" + std::to_string(stat.total_shots_fired) + "\n"), 1u);
    EXPECT_EQ(get_user_stats(0), stat);
  }
  EXPECT_EQ(RawDb(db_path()).rows("SELECT * FROM UserStat"), (Rows{{"0", "25", "9", "3"}}));
}

TEST_F(StoredStats, TotalAboveTheLargestSignedIntegerIsRefusedAndNothingIsWritten) {
  ASSERT_TRUE(set_user_stats_for_user_id(0, UserStat{1, 1, 1}));
  // SQLite integers are signed 64-bit, so the largest is 9223372036854775807; the largest unsigned
  // value is about twice that and has no stored form. The row of ones written before must survive
  // the refusal.
  auto done = set_user_stats_for_user_id(0, UserStat{.total_shots_fired = std::numeric_limits<std::uint64_t>::max()});
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error().kind(), zephyrion_storage::core::OurDBError::Kind::Sqlite);
  EXPECT_EQ(RawDb(db_path()).rows("SELECT * FROM UserStat"), (Rows{{"0", "1", "1", "1"}}));
}

TEST_F(StoredStats, KillCountsRoundTripAndStayPerKind) {
  ASSERT_TRUE(set_mob_killed_count_for_user(0, EnemyMobType::MechaFerritharax, 3));
  ASSERT_TRUE(set_mob_killed_count_for_user(0, EnemyMobType::Pawn, 40));
  // Writing the same kind again replaces its count, so Pawn ends at 41 and not 81.
  ASSERT_TRUE(set_mob_killed_count_for_user(0, EnemyMobType::Pawn, 41));
  RawDb(db_path()).exec("INSERT INTO EnemiesKilled VALUES (1, 'Drone', 5)");
  EXPECT_EQ(get_mob_killed_counts_for_user(0),
            (MobKillCounts{{EnemyMobType::MechaFerritharax, 3}, {EnemyMobType::Pawn, 41}}));
  EXPECT_EQ(RawDb(db_path()).rows("SELECT * FROM EnemiesKilled WHERE userId = 0 ORDER BY enemyMobType"),
            (Rows{{"0", "MechaFerritharax", "3"}, {"0", "Pawn", "41"}}));
}

TEST_F(StoredStats, OneUnreadableKillRowEmptiesTheWholeResult) {
  struct Case {
    std::string row;
    std::string logged;
  };
  const std::string prefix = "error Failed to get mob kill counts from db. Empty result fallback. ";
  // Names match by exact case, so 'pawn' is no known kind. The last two rows differ in storage
  // type: x'ff00' is a blob and is refused as such, while the CAST makes real text whose byte ff
  // can't occur in UTF-8.
  const std::vector<Case> cases = {
      {"(0, 'pawn', 1)",
       prefix + "Internal database error. Please report as a bug. Failed to read mob data from db Matching variant not found\n"},
      {"(0, 'Shelly', -1)", prefix + "Sqlite Error: Integer -1 out of range at index 1\n"},
      {"(0, 'Shelly', 'lots')", prefix + "Sqlite Error: Invalid column type Text at index: 1, name: nKilled\n"},
      {"(0, x'ff00', 1)", prefix + "Sqlite Error: Invalid column type Blob at index: 0, name: enemyMobType\n"},
      {"(0, CAST(x'ff41' AS TEXT), 1)", prefix + "Sqlite Error: Invalid UTF-8 text at index 0\n"},
  };
  for (const auto& c : cases) {
    RawDb raw(db_path());
    raw.exec("DELETE FROM EnemiesKilled; INSERT INTO EnemiesKilled VALUES (0, 'Drone', 4)");
    raw.exec("INSERT INTO EnemiesKilled VALUES " + c.row);
    CapturedLog log;
    // The readable Drone row is dropped as well: the result is all rows or none.
    EXPECT_TRUE(get_mob_killed_counts_for_user(0).empty()) << c.row;
    EXPECT_EQ(log.text(), c.logged) << c.row;
  }
}

TEST_F(StoredStats, FailedKillWriteSkipsOnlyThatKind) {
  // The trigger makes inserts fail for Drone alone, and its message comes back as the SQLite error
  // text. Shelly is written after the failure to show that later writes still work.
  RawDb(db_path()).exec(
      "CREATE TRIGGER no_drones BEFORE INSERT ON EnemiesKilled WHEN NEW.enemyMobType = 'Drone' "
      "BEGIN SELECT RAISE(ABORT, 'drones are not counted'); END");
  EXPECT_TRUE(set_mob_killed_count_for_user(0, EnemyMobType::Pawn, 1));
  auto failed = set_mob_killed_count_for_user(0, EnemyMobType::Drone, 2);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().text(), "Sqlite Error: drones are not counted");
  EXPECT_TRUE(set_mob_killed_count_for_user(0, EnemyMobType::Shelly, 3));
  EXPECT_EQ(RawDb(db_path()).rows("SELECT enemyMobType, nKilled FROM EnemiesKilled ORDER BY enemyMobType"),
            (Rows{{"Pawn", "1"}, {"Shelly", "3"}}));
}

// The flush writes: what is given is added to what the file holds at that
// moment (written there by another program, say), never put in its place.
TEST_F(StoredStats, AddsGoOnTopOfWhatTheFileHoldsNow) {
  const UserStat run{.total_shots_fired = 5, .total_shots_hit = 3, .total_games_lost = 1};
  auto first = add_user_stats_for_user_id(0, run);
  ASSERT_TRUE(first) << first.error().text();
  EXPECT_EQ(*first, run);
  // Stands in for another writer between two adds. The second add must start from these values,
  // giving 100 + 5, 40 + 3 and 9 + 1; building on the first add's result would give 10 shots.
  RawDb(db_path()).exec("UPDATE UserStat SET totalShotsFired = 100, totalShotsHit = 40, totalGamesLost = 9");
  auto second = add_user_stats_for_user_id(0, run);
  ASSERT_TRUE(second) << second.error().text();
  EXPECT_EQ(*second, (UserStat{.total_shots_fired = 105, .total_shots_hit = 43, .total_games_lost = 10}));
  EXPECT_EQ(RawDb(db_path()).rows("SELECT * FROM UserStat"), (Rows{{"0", "105", "43", "10"}}));

  RawDb(db_path()).exec("INSERT INTO EnemiesKilled VALUES (0, 'Pawn', 40), (1, 'Drone', 5)");
  auto kills = add_mob_killed_counts_for_user(
      0, {{EnemyMobType::Pawn, 2}, {EnemyMobType::Drone, 3}, {EnemyMobType::Shelly, 0}});
  ASSERT_TRUE(kills) << kills.error().text();
  // Shelly's count of zero appears in neither added nor skipped, and no row is created for it.
  EXPECT_EQ(kills->added, (MobKillCounts{{EnemyMobType::Pawn, 2}, {EnemyMobType::Drone, 3}}));
  EXPECT_TRUE(kills->skipped.empty());
  EXPECT_EQ(RawDb(db_path()).rows("SELECT * FROM EnemiesKilled ORDER BY userId, enemyMobType"),
            (Rows{{"0", "Drone", "3"}, {"0", "Pawn", "42"}, {"1", "Drone", "5"}}));
}

TEST_F(StoredStats, AddThatCannotBeStoredChangesNothing) {
  // The stored shots are 7 below the largest signed 64-bit integer, so adding 10 passes it. The
  // hits would fit (1 + 1), yet they stay unchanged too, as the row is updated whole or not at
  // all.
  RawDb(db_path()).exec("INSERT INTO UserStat VALUES (0, 9223372036854775800, 1, 1); "
                        "INSERT INTO EnemiesKilled VALUES (0, 'Pawn', 1), (0, 'Drone', 'many')");
  // The sum would pass the largest stored integer: refused, the row kept.
  auto totals = add_user_stats_for_user_id(0, UserStat{.total_shots_fired = 10, .total_shots_hit = 1});
  ASSERT_FALSE(totals);
  EXPECT_EQ(RawDb(db_path()).rows("SELECT * FROM UserStat"), (Rows{{"0", "9223372036854775800", "1", "1"}}));
  // A kind whose stored count cannot be read is skipped; the others are added.
  auto kills = add_mob_killed_counts_for_user(0, {{EnemyMobType::Pawn, 2}, {EnemyMobType::Drone, 3}});
  // Success here doesn't mean every kind was stored: a caller has to look at skipped for the kinds
  // left out and their errors.
  ASSERT_TRUE(kills) << kills.error().text();
  EXPECT_EQ(kills->added, (MobKillCounts{{EnemyMobType::Pawn, 2}}));
  ASSERT_EQ(kills->skipped.size(), 1u);
  EXPECT_EQ(kills->skipped[0].first, EnemyMobType::Drone);
  EXPECT_EQ(kills->skipped[0].second.text(), "Sqlite Error: Invalid column type Text at index: 0, name: nKilled");
  EXPECT_EQ(RawDb(db_path()).rows("SELECT enemyMobType, nKilled FROM EnemiesKilled ORDER BY enemyMobType"),
            (Rows{{"Drone", "many"}, {"Pawn", "3"}}));
}

TEST_F(StoredStats, OptionsAreReadWithTheirTypeRules) {
  struct Case {
    std::string values;  // bloomEnabled, bloomIntensity, tutorialsEnabled
    std::optional<GameOptions> read;
    std::string logged;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Flags take any integer, with nonzero meaning true, but refuse a real such as 1.5. The
  // intensity takes integers and reals; -1e300 is beyond float's range and arrives as minus
  // infinity, without an error.
  const std::vector<Case> cases = {
      {"1, 1.0, 0", GameOptions{true, 1.0f, false}, ""},
      {"5, 2, 7", GameOptions{true, 2.0f, true}, ""},
      {"0, -1e300, 0", GameOptions{false, -inf, false}, ""},
      {"0, 'bright', 0", std::nullopt,
       "error Could not read game options. Sqlite Error: Invalid column type Text at index: 1, name: bloomIntensity\n"},
      {"1.5, 1.0, 0", std::nullopt,
       "error Could not read game options. Sqlite Error: Invalid column type Real at index: 0, name: bloomEnabled\n"},
      {"1, 1.0, NULL", std::nullopt,
       "error Could not read game options. Sqlite Error: Invalid column type Null at index: 2, name: tutorialsEnabled\n"},
  };
  for (const auto& c : cases) {
    RawDb raw(db_path());
    raw.exec("DROP TABLE Options; CREATE TABLE Options (optionsProfileId, bloomEnabled, bloomIntensity, tutorialsEnabled)");
    raw.exec("INSERT INTO Options VALUES (0, " + c.values + ")");
    CapturedLog log;
    EXPECT_EQ(zephyrion_storage::options::get_game_options(0), c.read) << c.values;
    EXPECT_EQ(log.text(), c.logged) << c.values;
  }
  CapturedLog log;
  // The last case left a row for profile 0 that logs an error when read. The silence here shows
  // that asking for profile 3 doesn't touch it.
  EXPECT_EQ(zephyrion_storage::options::get_game_options(3), std::nullopt);
  EXPECT_EQ(log.text(), "");
}

}  // namespace
