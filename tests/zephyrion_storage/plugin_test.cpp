/*
 * Drives the database plugin through whole game sessions in a headless app and compares the
 * in-memory caches, the log and the stored rows. Game supplies the resources and state changes:
 * the first frame sets up the database, entering the main menu loads the caches, and leaving an
 * end screen writes the totals back. The database path comes from ZEPHYRION_DB_PATH, so it must be
 * set before start() is called. The tests cover ordinary runs, unreadable tables, read-only files,
 * locks held by another connection, and two processes writing together.
 */
#include "zephyrion_storage/src/plugin.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <spdlog/spdlog.h>

#include "tests/support/env.hpp"
#include "tests/support/files.hpp"
#include "tests/support/headless_app.hpp"
#include "tests/support/log.hpp"
#include "tests/zephyrion_storage/raw_db.hpp"
#include "zephyrion_interface/src/states.hpp"
#include "zephyrion_storage/src/core.hpp"
#include "zephyrion_storage/src/user_stats.hpp"

namespace {

namespace fs = std::filesystem;
namespace metrics = zephyrion_interface::game;
using metrics::GameOptions;
using metrics::MobKillCounts;
using metrics::UserStat;
using zephyrion::testing::CapturedLog;
using zephyrion::testing::RawDb;
using zephyrion::testing::Rows;
using zephyrion::testing::ScopedEnv;
using zephyrion::testing::TempDir;
using zephyrion_interface::spawnable::EnemyMobType;
using zephyrion_interface::states::AppStates;
using zephyrion_storage::plugin::DBPlugin;

// The full log line with its final newline, so that a count matches the whole message. It is
// expected once in a session, however many runs are finished.
const std::string kSkipUserStats =
    "warning Not writing user stats to the database in this run: the stored totals could not be read at start, and "
    "writing would replace them.\n";
const std::string kSkipMobKills =
    "warning Not writing mob kill counts to the database in this run: the stored counts could not be read at start, "
    "and writing would replace them.\n";

// Gives an empty string when the file does not exist, which is the case for some of the fault
// scenarios below.
std::string stored_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The database plugin in a headless app with the resources it works on, as
// the counters and the options plugin provide them.
class Game {
 public:
  // Building the game does not touch the database yet. A test can therefore still change the
  // caches or open a log capture between construction and start().
  Game() {
    auto& app = h.app();
    app.init_state(AppStates::LoadingAssets);
    app.insert_resource(metrics::MobKillsByPlayerForCompletedGames{});
    app.insert_resource(metrics::MobKillsByPlayerForCurrentGame{});
    app.insert_resource(metrics::UserStatsByPlayerForCompletedGamesCache{});
    app.insert_resource(metrics::UserStatsByPlayerForCurrentGameCache{});
    app.insert_resource(GameOptions{});
    app.add_plugins(DBPlugin{});
  }
  // Set-up in the first frame, loads when the main menu is entered.
  void start() {
    h.frames(1);
    h.go_to(AppStates::MainMenu);
  }
  // A run whose counts reach the completed-games caches, then its end screen
  // is left for the main menu.
  void finish_run(AppStates end, const UserStat& add, const MobKillCounts& kills) {
    h.go_to(AppStates::Game);
    // Plays the part of the counters: the numbers go straight into the completed-games caches,
    // with no shots or kills simulated. Indexing with 0 selects the one user these tests play as
    // and creates the entry if it is absent.
    auto& stats = (*completed_stats())[0];
    stats.total_shots_fired += add.total_shots_fired;
    stats.total_shots_hit += add.total_shots_hit;
    // A lost game is counted from the end state, not taken from add; a total_games_lost passed in
    // by a caller is ignored.
    if (end == AppStates::GameOver) stats.total_games_lost += 1;
    for (auto [kind, n] : kills) completed_kills()->cache[0][kind] += n;
    // Two transitions are needed because the write happens on leaving the end screen. All cache
    // changes must be in place before the second one.
    h.go_to(end);
    h.go_to(AppStates::MainMenu);
  }
  metrics::UserStatsByPlayerForCompletedGamesCache* completed_stats() {
    // The pointer refers to the resource inside the world, so changes made through it are what the
    // plugin sees at its next load or flush.
    return &h.world().resource_mut<metrics::UserStatsByPlayerForCompletedGamesCache>();
  }
  metrics::MobKillsByPlayerForCompletedGames* completed_kills() {
    return &h.world().resource_mut<metrics::MobKillsByPlayerForCompletedGames>();
  }
  const GameOptions& options() { return h.world().resource<GameOptions>(); }

  zephyrion::testing::HeadlessApp h;
};

class DbPlugin : public ::testing::Test {
 protected:
  fs::path db_path() const { return dir.path() / "stats.sqlite"; }
  // Runs the real set-up first, so the statement meets the real tables and the options row. The
  // inner scope ends the capture before the SQL runs, which keeps this set-up line out of the log
  // a test examines.
  void store(const std::string& sql) {
    {
      CapturedLog quiet;
      zephyrion_storage::core::db_setup_system();
    }
    // The temporary connection closes at the end of the statement, so it holds no lock when the
    // game opens the file.
    RawDb(db_path()).exec(sql);
  }
  // Opens a new connection for each read, which shows what was really committed. The same holds
  // for stored_kills, and the ordering makes the rows comparable.
  Rows stored_stats() { return RawDb(db_path()).rows("SELECT * FROM UserStat ORDER BY userId"); }
  Rows stored_kills() { return RawDb(db_path()).rows("SELECT * FROM EnemiesKilled ORDER BY userId, enemyMobType"); }

  TempDir dir;
  ScopedEnv db_env{"ZEPHYRION_DB_PATH", db_path().string()};
};

TEST_F(DbPlugin, FreshDatabaseLoadsZerosAndTheDefaultOptions) {
  CapturedLog log;
  Game game;
  game.start();
  // An empty table still yields an entry for user 0 with zero counts, not an empty cache.
  EXPECT_EQ(*game.completed_stats(), (metrics::UserStatsByPlayerForCompletedGamesCache{{{0, UserStat{}}}}));
  EXPECT_EQ(game.completed_kills()->cache, (metrics::MobKillsByUser{{0, {}}}));
  EXPECT_EQ(game.options(), (GameOptions{true, 1.0f, false}));
  EXPECT_EQ(log.text(), "info Created sqlite db\n");
}

TEST_F(DbPlugin, StoredTotalsReplaceWhatTheCachesHeld) {
  // The row for user 3 is there to show that loading is limited to user 0; it must not appear in
  // the cache.
  store("INSERT INTO UserStat VALUES (0, 20, 7, 2), (3, 1, 1, 1); INSERT INTO EnemiesKilled VALUES (0, 'Pawn', 12)");
  Game game;
  (*game.completed_stats())[9] = UserStat{1, 1, 1};
  // User 9 exists only in memory. Loading replaces the whole cache instead of merging, so this
  // entry disappears and the eviction warning is logged once per cache.
  game.completed_kills()->cache[9][EnemyMobType::Drone] = 1;
  CapturedLog log;
  game.start();
  EXPECT_EQ(*game.completed_stats(), (metrics::UserStatsByPlayerForCompletedGamesCache{
                                         {{0, UserStat{.total_shots_fired = 20, .total_shots_hit = 7, .total_games_lost = 2}}}}));
  EXPECT_EQ(game.completed_kills()->cache, (metrics::MobKillsByUser{{0, {{EnemyMobType::Pawn, 12}}}}));
  EXPECT_EQ(log.count("warning evicting data from the in-memory cache. Is this right? "), 1u);
  EXPECT_EQ(log.count("warning evicting data from the in-memory mob kills cache. Is this right? "), 1u);
}

TEST_F(DbPlugin, LeavingAnEndScreenAddsTheRunToTheStoredTotals) {
  store("INSERT INTO UserStat VALUES (0, 20, 7, 2); INSERT INTO EnemiesKilled VALUES (0, 'Pawn', 12), (0, 'Drone', 5)");
  Game game;
  game.start();
  CapturedLog log;
  // Starting from the loaded 20, 7 and 2, this run gives 20 + 5 = 25 shots, 7 + 2 = 9 hits and 2 +
  // 1 = 3 losses. Pawn goes from 12 to 15, Shelly gets a new row, and Drone keeps its 5.
  game.finish_run(AppStates::GameOver, UserStat{.total_shots_fired = 5, .total_shots_hit = 2},
                  {{EnemyMobType::Pawn, 3}, {EnemyMobType::Shelly, 1}});
  EXPECT_EQ(stored_stats(), (Rows{{"0", "25", "9", "3"}}));
  EXPECT_EQ(stored_kills(), (Rows{{"0", "Drone", "5"}, {"0", "Pawn", "15"}, {"0", "Shelly", "1"}}));
  EXPECT_EQ(log.count("info Preparing db upsert "), 1u);
  EXPECT_EQ(log.count("info Flushing mob kills to db "), 1u);
  EXPECT_EQ(log.count("error"), 0u);

  // The second run builds on the first: 25 + 50 = 75 shots and 15 + 30 = 45 Pawns, with losses
  // still 3 after a victory. The cache holds running totals and the flush stores them as they are;
  // adding them to the stored row would count the earlier runs twice.
  game.finish_run(AppStates::Victory, UserStat{.total_shots_fired = 50}, {{EnemyMobType::Pawn, 30}});
  EXPECT_EQ(stored_stats(), (Rows{{"0", "75", "9", "3"}}));
  EXPECT_EQ(stored_kills(), (Rows{{"0", "Drone", "5"}, {"0", "Pawn", "45"}, {"0", "Shelly", "1"}}));
  EXPECT_EQ(log.count("info Preparing db upsert "), 2u);
}

// Faults met at start: the game goes on, each failing operation logs its
// message once, and a table that could not be read is never overwritten
// with counts that start from zero.
TEST(DbPluginFaults, UnreadableTablesAreNeverOverwritten) {
  struct Case {
    std::string name;
    // Prepares the database; gives the value of ZEPHYRION_DB_PATH.
    std::function<std::string(const TempDir&)> arrange;
    // Each line must occur once over the start and both runs together. The entries beginning with
    // "error" also fix the total number of error lines allowed.
    std::vector<std::string> logged_once;
  };
  // Creates the tables without the start-up code, then runs the case's SQL and returns the path as
  // the value for the environment variable.
  const auto stored = [](const fs::path& path, const std::string& sql) {
    RawDb raw(path);
    for (auto create : {zephyrion_storage::core::kCreateUserStat, zephyrion_storage::core::kCreateEnemiesKilled,
                        zephyrion_storage::core::kCreateOptions}) {
      raw.exec(std::string(create));
    }
    raw.exec(sql);
    return path.string();
  };
  const std::string unread_stats = "error Could not read user stats. Falling back to zeroed out defaults. ";
  const std::string unread_kills = "error Failed to get mob kill counts from db. Empty result fallback. ";
  // The indexes in the expected messages are positions in the load query, not in the table. The -2
  // sits in the fourth table column yet is reported at index 0, and totalShotsFired, the second
  // column, at index 1. A change to the order of the selected columns changes these texts.
  const std::vector<Case> cases = {
      {"negative counter",
       [&](const TempDir& d) { return stored(d.path() / "db", "INSERT INTO UserStat VALUES (0, 20, 7, -2)"); },
       {unread_stats + "Sqlite Error: Integer -2 out of range at index 0\n", kSkipUserStats}},
      {"text counter",
       [&](const TempDir& d) { return stored(d.path() / "db", "INSERT INTO UserStat VALUES (0, 'twenty', 7, 2)"); },
       {unread_stats + "Sqlite Error: Invalid column type Text at index: 1, name: totalShotsFired\n", kSkipUserStats}},
      {"table of another shape",
       [&](const TempDir& d) {
         // This table must be made before stored() runs, so that the two-value insert finds the
         // two-column shape.
         RawDb(d.path() / "db").exec("CREATE TABLE UserStat (userId INTEGER PRIMARY KEY, shots INTEGER)");
         return stored(d.path() / "db", "INSERT INTO UserStat VALUES (0, 99)");
       },
       {unread_stats + "Sqlite Error: no such column: totalGamesLost\n", kSkipUserStats}},
      {"unknown enemy kind",
       [&](const TempDir& d) {
         // Kind names are matched with their case, so 'pawn' is unknown while 'Pawn' is fine. The
         // key also treats them as different, which lets both rows be stored. One unknown row
         // makes the whole load count as failed.
         return stored(d.path() / "db", "INSERT INTO EnemiesKilled VALUES (0, 'Pawn', 12), (0, 'pawn', 3)");
       },
       {unread_kills +
            "Internal database error. Please report as a bug. Failed to read mob data from db Matching variant not found\n",
        kSkipMobKills}},
      {"not a database",
       [](const TempDir& d) { return d.write("db", std::string(4096, '\x5a')).string(); },
       {"error file is not a database: {db}\n", unread_stats + "Sqlite Error: file is not a database: {db}\n",
        unread_kills + "Sqlite Error: file is not a database: {db}\n",
        "error Could not read game options. Sqlite Error: file is not a database: {db}\n", kSkipUserStats,
        kSkipMobKills}},
      {"path in a missing directory",
       [](const TempDir& d) { return (d.path() / "missing" / "db").string(); },
       {"error Sqlite Error: unable to open database file: {db}\n",
        unread_stats + "Sqlite Error: unable to open database file: {db}\n",
        unread_kills + "Sqlite Error: unable to open database file: {db}\n",
        "error Could not read game options. Sqlite Error: unable to open database file: {db}\n", kSkipUserStats,
        kSkipMobKills}},
      {"empty path",
       [](const TempDir&) { return std::string(); },
       {"info Created sqlite db\n", unread_stats + "Sqlite Error: no such table: UserStat\n",
        unread_kills + "Sqlite Error: no such table: EnemiesKilled\n",
        "error Could not read game options. Sqlite Error: no such table: Options\n", kSkipUserStats, kSkipMobKills}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string name = c.arrange(dir);
    // Set after arrange because the value comes from it. For the empty-path case the variable is
    // present but empty, which is not the same as unset.
    ScopedEnv path("ZEPHYRION_DB_PATH", name);
    const fs::path file = dir.path() / "db";
    const std::string before = stored_bytes(file);
    CapturedLog log;
    {
      Game game;
      game.start();
      // Two runs are played so that two flushes are attempted; the skip warning must still appear
      // once, not once per flush.
      for (int run = 0; run < 2; ++run) {
        game.finish_run(AppStates::GameOver, UserStat{.total_shots_fired = 4, .total_shots_hit = 1},
                        {{EnemyMobType::Pawn, 2}});
      }
      EXPECT_EQ(game.h.state<AppStates>(), AppStates::MainMenu) << c.name;
      // The options keep their start-up value when they cannot be read.
      if (c.logged_once.size() > 2) {
        // The cases with more than two expected lines are those where the database as a whole
        // cannot be used, so the options fail to load as well.
        EXPECT_EQ(game.options(), GameOptions{}) << c.name;
      }
    }
    // The file's own faults name it ("{db}").
    for (auto line : c.logged_once) {
      if (auto at = line.find("{db}"); at != std::string::npos) line.replace(at, 4, name);
      // The captured log is appended to the failure text, since a count alone would not show what
      // was logged instead.
      EXPECT_EQ(log.count(line), 1u) << c.name << ": " << line << log.text();
    }
    std::size_t errors = 0;
    for (const auto& line : c.logged_once) errors += line.starts_with("error") ? 1 : 0;
    // Catches any error line the case did not list. The blank after "error" matters: it keeps
    // "Internal database error." inside a longer message from being counted too.
    EXPECT_EQ(log.count("error "), errors) << c.name << ": " << log.text();
    EXPECT_FALSE(fs::exists(dir.path() / "missing")) << c.name;
    // Bytes are compared just for this case. In the readable databases the set-up resets the
    // options row and the other table may be written, so their files can change legitimately.
    if (c.name == "not a database") {
      EXPECT_EQ(stored_bytes(file), before) << c.name;
    }
  }
}

TEST(DbPluginFaults, ReadableTableIsStillWrittenWhenTheOtherFailedToLoad) {
  TempDir dir;
  ScopedEnv path("ZEPHYRION_DB_PATH", (dir.path() / "db").string());
  {
    CapturedLog quiet;
    zephyrion_storage::core::db_setup_system();
  }
  // The -2 makes the user statistics unreadable while the kill counts load normally, so the two
  // tables must be judged separately.
  RawDb(dir.path() / "db").exec("INSERT INTO UserStat VALUES (0, 20, 7, -2); INSERT INTO EnemiesKilled VALUES (0, 'Pawn', 12)");
  CapturedLog log;
  Game game;
  game.start();
  game.finish_run(AppStates::GameOver, UserStat{.total_shots_fired = 4}, {{EnemyMobType::Pawn, 2}});
  RawDb raw(dir.path() / "db");
  // The row that could not be read keeps its stored values, -2 included, while the kills advance
  // from 12 to 12 + 2 = 14.
  EXPECT_EQ(raw.rows("SELECT * FROM UserStat"), (Rows{{"0", "20", "7", "-2"}}));
  EXPECT_EQ(raw.rows("SELECT * FROM EnemiesKilled"), (Rows{{"0", "Pawn", "14"}}));
}

TEST_F(DbPlugin, ReadOnlyFileKeepsItsRowsAndEachFailedWriteIsLogged) {
  store("INSERT INTO UserStat VALUES (0, 20, 7, 2); INSERT INTO EnemiesKilled VALUES (0, 'Pawn', 12)");
  const std::string name = zephyrion::testing::read_only_name(db_path());
  // Covers the fixture's own setting of the same variable until the test ends. The stored rows are
  // still read through db_path(), not through this name.
  ScopedEnv read_only("ZEPHYRION_DB_PATH", name);
  CapturedLog log;
  Game game;
  game.start();
  // Loading works on a read-only file, so the plugin does try to flush later and the write errors
  // below are reached.
  EXPECT_EQ((*game.completed_stats())[0].total_shots_fired, 20u);
  game.finish_run(AppStates::GameOver, UserStat{.total_shots_fired = 4}, {{EnemyMobType::Pawn, 2}});
  const std::string readonly = "Sqlite Error: attempt to write a readonly database: " + name + "\n";
  // This is the set-up's failure, which is logged without the "Sqlite Error: " prefix. That keeps
  // it apart from the two flush failures, so each message can be counted by itself.
  EXPECT_EQ(log.count("error attempt to write a readonly database: " + name + "\n"), 1u) << log.text();
  EXPECT_EQ(log.count("error Failed to flush per-run/game metrics to the database. Skipping. " + readonly), 1u);
  EXPECT_EQ(log.count("error Error incrementing mob kill count: " + readonly), 1u);
  EXPECT_EQ(stored_stats(), (Rows{{"0", "20", "7", "2"}}));
  EXPECT_EQ(stored_kills(), (Rows{{"0", "Pawn", "12"}}));
}

TEST_F(DbPlugin, LockHeldPastTheBusyTimeoutFailsTheFlushAndKeepsTheHoldersWrite) {
  store("INSERT INTO UserStat VALUES (0, 20, 7, 2); INSERT INTO EnemiesKilled VALUES (0, 'Pawn', 12)");
  Game game;
  game.start();
  // The lock is taken after start(), so the load has already succeeded and the flush is not
  // skipped; it is the writes themselves that meet the lock.
  RawDb holder(db_path());
  holder.exec("BEGIN EXCLUSIVE; UPDATE UserStat SET totalShotsFired = 99");
  CapturedLog log;
  game.finish_run(AppStates::GameOver, UserStat{.total_shots_fired = 4}, {{EnemyMobType::Pawn, 2}});
  // The commit has to come before the stored rows are read, as the exclusive lock would hold up
  // those new connections too.
  holder.exec("COMMIT");
  const std::string locked = "Sqlite Error: database is locked: " + db_path().string() + "\n";
  EXPECT_EQ(log.count("error Failed to flush per-run/game metrics to the database. Skipping. " + locked), 1u);
  EXPECT_EQ(log.count("error Error incrementing mob kill count: " + locked), 1u);
  // The holder's 99 stays. A flush that went through would have stored 20 + 4 = 24 shots and 3
  // losses.
  EXPECT_EQ(stored_stats(), (Rows{{"0", "99", "7", "2"}}));
  EXPECT_EQ(stored_kills(), (Rows{{"0", "Pawn", "12"}}));
}

TEST_F(DbPlugin, FlushWaitsForALockReleasedWithinTheBusyTimeout) {
  store("INSERT INTO EnemiesKilled VALUES (0, 'Drone', 1)");
  Game game;
  game.start();
  RawDb holder(db_path());
  // User 1 is added after the load, so the game knows nothing of this row. It must still be there
  // after the flush.
  holder.exec("BEGIN EXCLUSIVE; INSERT INTO EnemiesKilled VALUES (1, 'Shelly', 8)");
  // The main thread is blocked inside the flush while it waits, so another thread has to release
  // the lock. The 300 ms must stay below the busy timeout for the flush to succeed.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    holder.exec("COMMIT");
  });
  CapturedLog log;
  game.finish_run(AppStates::GameOver, UserStat{.total_shots_fired = 4}, {{EnemyMobType::Pawn, 2}});
  // Joining before any further use keeps the holder connection with one thread at a time and makes
  // sure its commit is done before the rows are read.
  release.join();
  EXPECT_EQ(log.count("error"), 0u) << log.text();
  EXPECT_EQ(stored_stats(), (Rows{{"0", "4", "0", "1"}}));
  EXPECT_EQ(stored_kills(), (Rows{{"0", "Drone", "1"}, {"0", "Pawn", "2"}, {"1", "Shelly", "8"}}));
}

// Two game processes writing the same file at the same time: every write of
// each lands (none fails on the other's lock).
TEST_F(DbPlugin, TwoProcessesFlushingTogetherLoseNoWrite) {
  // The empty statement adds no rows; the call is made for the tables that set-up creates, so the
  // children do not race to create them.
  store("");
  using zephyrion_storage::user_stats::set_mob_killed_count_for_user;
  // The processes write different kinds, and different user ids in the statistics, so the final
  // rows do not depend on how their writes interleave.
  const std::vector<std::vector<EnemyMobType>> kinds = {{EnemyMobType::Pawn, EnemyMobType::Drone},
                                                        {EnemyMobType::Shelly, EnemyMobType::Missile}};
  constexpr int kFlushes = 60;
  std::vector<pid_t> children;
  for (std::size_t p = 0; p < kinds.size(); ++p) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child must end inside this block, through _exit, which runs no destructors. Otherwise it
    // would carry on with the test and tear down the fixture it shares with the parent and its
    // sibling.
    if (pid == 0) {
      spdlog::set_level(spdlog::level::warn);
      int failures = 0;
      for (int i = 1; i <= kFlushes; ++i) {
        // The calls store the loop value itself rather than adding to a count, so the last pass
        // leaves 60 in the row.
        for (auto kind : kinds[p]) failures += set_mob_killed_count_for_user(0, kind, i) ? 0 : 1;
        // The ids are p + 1, giving users 1 and 2. With three writes per pass a child can fail up
        // to 180 times, and the exit status is capped at 100 because only its low eight bits reach
        // the parent.
        failures += zephyrion_storage::user_stats::set_user_stats_for_user_id(
                        p + 1, UserStat{.total_shots_fired = static_cast<std::uint64_t>(i)})
                        ? 0
                        : 1;
      }
      ::_exit(failures > 100 ? 100 : failures);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit status of its own, so this is checked before the
    // failure count is read from it.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "failed writes in one process";
  }
  const std::string n = std::to_string(kFlushes);
  // Since every row ends at the same number, this shows the last write for each key landed;
  // failures in earlier passes are caught by the exit status instead.
  EXPECT_EQ(stored_kills(), (Rows{{"0", "Drone", n}, {"0", "Missile", n}, {"0", "Pawn", n}, {"0", "Shelly", n}}));
  EXPECT_EQ(stored_stats(), (Rows{{"1", n, "0", "0"}, {"2", n, "0", "0"}}));
}

}  // namespace
