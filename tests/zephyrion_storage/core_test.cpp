/*
 * Runs db_setup_system on real SQLite files in scratch directories and checks its log text, the
 * rows it leaves behind and what survives when it fails. The database is chosen through
 * environment variables, so a test sets these before the call and then inspects the file through a
 * separate RawDb connection. Captured log text is compared exactly or by prefix, which is why a
 * capture is opened just before the call under test. The failure cases share one table-driven loop
 * that snapshots the files first and compares their bytes afterwards.
 */
#include "zephyrion_storage/src/core.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>
#include <random>

#include "tests/support/env.hpp"
#include "tests/support/files.hpp"
#include "tests/support/log.hpp"
#include "tests/zephyrion_storage/raw_db.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zephyrion_storage::core;
using zephyrion::testing::CapturedLog;
using zephyrion::testing::RawDb;
using zephyrion::testing::Rows;
using zephyrion::testing::ScopedEnv;
using zephyrion::testing::TempDir;

// Reads in binary mode so that bytes compare unchanged on any platform. A file that cannot be
// opened gives an empty string rather than an error.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The member order matters: db_env is initialised from db_path(), which reads dir, so dir must be
// declared first. Destruction runs in reverse, so the variable's guard goes before the directory
// does.
class CoreTest : public ::testing::Test {
 protected:
  fs::path db_path() const { return dir.path() / "stats.sqlite"; }
  TempDir dir;
  ScopedEnv db_env{"ZEPHYRION_DB_PATH", db_path().string()};
};

TEST_F(CoreTest, FirstStartCreatesTheThreeTablesWithTheirExactTexts) {
  CapturedLog log;
  db_setup_system();
  EXPECT_EQ(log.text(), "info Created sqlite db\n");

  RawDb raw(db_path());
  // The rows are in the query's name order. SQLite compares text by bytes, so the lowercase
  // sqlite_sequence comes after the capitalised names. SQLite adds that table itself because two
  // of the tables use AUTOINCREMENT.
  const Rows expected = {
      {"table", "EnemiesKilled",
       "CREATE TABLE EnemiesKilled (\n"
       "        userId INTEGER NOT NULL,\n"
       "        enemyMobType VARCHAR(255) NOT NULL,\n"
       "        nKilled INTEGER NOT NULL DEFAULT 0,\n"
       "        PRIMARY KEY (userId, enemyMobType)\n"
       "    )"},
      {"table", "Options",
       "CREATE TABLE Options (\n"
       "        optionsProfileId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,\n"
       "        bloomEnabled BOOLEAN NOT NULL DEFAULT TRUE,\n"
       "        bloomIntensity REAL NOT NULL DEFAULT 1.0,\n"
       "        tutorialsEnabled BOOLEAN NOT NULL DEFAULT FALSE\n"
       "    )"},
      {"table", "UserStat",
       "CREATE TABLE UserStat (\n"
       "        userId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL ,\n"
       "        totalShotsFired  INTEGER NOT NULL DEFAULT 0,\n"
       "        totalShotsHit  INTEGER NOT NULL DEFAULT 0,\n"
       "        totalGamesLost INTEGER NOT NULL DEFAULT 0\n"
       "    )"},
      {"table", "sqlite_sequence", "CREATE TABLE sqlite_sequence(name,seq)"},
  };
  // The composite key's automatic index is SQLite's own (it has no text).
  EXPECT_EQ(raw.rows("SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name"), expected);
  // Only the composite key needs an index of its own; an INTEGER PRIMARY KEY is the table's row id
  // and gets none.
  EXPECT_EQ(raw.rows("SELECT name FROM sqlite_master WHERE sql IS NULL"), (Rows{{"sqlite_autoindex_EnemiesKilled_1"}}));

  // Set-up inserts one options row with id 0, although AUTOINCREMENT by itself would start at 1.
  // The typeof columns pin the storage classes: TRUE is kept as the integer 1 and the intensity as
  // a real.
  EXPECT_EQ(raw.rows("SELECT optionsProfileId, typeof(bloomEnabled), bloomEnabled, typeof(bloomIntensity), "
                     "bloomIntensity, tutorialsEnabled FROM Options"),
            (Rows{{"0", "integer", "1", "real", "1.0", "0"}}));
  EXPECT_EQ(raw.rows("SELECT count(*) FROM UserStat"), (Rows{{"0"}}));
  EXPECT_EQ(raw.rows("SELECT count(*) FROM EnemiesKilled"), (Rows{{"0"}}));
}

TEST_F(CoreTest, SecondStartKeepsStatisticsAndResetsTheOptionsRow) {
  db_setup_system();
  {
    RawDb raw(db_path());
    // Every option is moved off its default, so a reset of row 0 can be told apart from a row that
    // was left alone.
    raw.exec("UPDATE Options SET bloomEnabled = 0, bloomIntensity = 3.5, tutorialsEnabled = 1");
    raw.exec("INSERT INTO Options (optionsProfileId, bloomIntensity) VALUES (7, 9.0)");
    raw.exec("INSERT INTO UserStat VALUES (0, 20, 7, 2)");
    raw.exec("INSERT INTO EnemiesKilled VALUES (0, 'Pawn', 12)");
  }
  CapturedLog log;
  db_setup_system();
  EXPECT_EQ(log.text(), "info Created sqlite db\n");
  RawDb raw(db_path());
  // Row 0 is back at its defaults while row 7 keeps its 9.0, so the reset touches a single profile
  // and does not empty the table. The other values of row 7 are column defaults from its own
  // insert.
  EXPECT_EQ(raw.rows("SELECT * FROM Options ORDER BY optionsProfileId"),
            (Rows{{"0", "1", "1.0", "0"}, {"7", "1", "9.0", "0"}}));
  EXPECT_EQ(raw.rows("SELECT * FROM UserStat"), (Rows{{"0", "20", "7", "2"}}));
  EXPECT_EQ(raw.rows("SELECT * FROM EnemiesKilled"), (Rows{{"0", "Pawn", "12"}}));
}

TEST(DatabaseLocation, PerUserDirectoryIsCreatedWhenNoPathIsGiven) {
  TempDir dir;
  struct Case {
    std::string name;
    std::optional<std::string> xdg;
    fs::path expected;
  };
  const std::vector<Case> cases = {
      {"absolute XDG_DATA_HOME", (dir.path() / "xdg" / "deep").string(), dir.path() / "xdg/deep/zephyrion/zephyrion.sqlite"},
      {"relative XDG_DATA_HOME is ignored", "relative/data", dir.path() / "home/.local/share/zephyrion/zephyrion.sqlite"},
      {"no XDG_DATA_HOME", std::nullopt, dir.path() / "home/.local/share/zephyrion/zephyrion.sqlite"},
  };
  for (const auto& c : cases) {
    // Both trees are removed before each case. Two cases expect the same file under home, and one
    // left by the earlier case would let the later one pass without creating anything.
    fs::remove_all(dir.path() / "xdg");
    fs::remove_all(dir.path() / "home");
    // With this variable set the per-user lookup would not be reached, so it has to be absent,
    // which is different from being empty.
    ScopedEnv no_path("ZEPHYRION_DB_PATH", std::nullopt);
    ScopedEnv home("HOME", (dir.path() / "home").string());
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    CapturedLog log;
    db_setup_system();
    EXPECT_EQ(log.text(), "info Created sqlite db\n") << c.name;
    EXPECT_TRUE(fs::is_regular_file(c.expected)) << c.name;
  }
}

TEST(DatabaseErrors, DisplayTextsArePrefixAndCarriedText) {
  EXPECT_EQ(OurDBError::no_location().text(),
            "No suitable location found for the user stats database. Is this a supported platform?");
  EXPECT_EQ(OurDBError::sqlite(SqliteError{5, "database is locked"}).text(), "Sqlite Error: database is locked");
  EXPECT_EQ(OurDBError::file_access("Not a directory").text(), "Failed to access sqlite file: Not a directory");
  EXPECT_EQ(OurDBError::internal("boom").text(), "Internal database error. Please report as a bug. boom");
}

// Each way the start-up set-up can fail: one error line, no crash, and
// nothing stored is lost.
TEST(DatabaseSetUp, FailuresAreLoggedOnceAndKeepWhatIsStored) {
  struct Case {
    std::string name;
    // Prepares the scratch directory; gives the database name to use.
    std::function<std::string(const TempDir&)> arrange;
    // May contain {db} or {dir}, which the loop replaces once the scratch directory of the case is
    // known.
    std::string logged_prefix;
  };
  // Stores an options row that differs from the defaults, so that a reset slipping through would
  // change the file's bytes.
  const auto stored_stats = [](const fs::path& path) {
    RawDb raw(path);
    raw.exec(std::string(kCreateUserStat) + ";" + std::string(kCreateEnemiesKilled) + ";" + std::string(kCreateOptions));
    raw.exec("INSERT INTO UserStat VALUES (0, 20, 7, 2); INSERT INTO Options VALUES (0, 0, 2.5, 1)");
  };
  const std::vector<Case> cases = {
      {"path in a missing directory",
       [](const TempDir& d) { return (d.path() / "missing" / "stats.sqlite").string(); },
       "error Sqlite Error: unable to open database file: {db}\n"},
      {"data directory under a plain file",
       [](const TempDir& d) {
         // A plain file standing where a parent directory is needed makes directory creation fail
         // with "Not a directory". The variables are changed directly here, under the guards the
         // loop has already set up, and the empty result tells the loop to set no database path.
         d.write("blocker", "x");
         ::unsetenv("ZEPHYRION_DB_PATH");
         ::setenv("XDG_DATA_HOME", (d.path() / "blocker" / "data").c_str(), 1);
         return std::string();
       },
       "error Failed to access sqlite file: Not a directory (os error 20): {dir}/blocker/data/zephyrion\n"},
      {"not a database",
       [](const TempDir& d) {
         // The fixed seed gives the same noise on every run, so the case cannot turn into a
         // different one by chance.
         std::mt19937 bits(7);
         std::string noise(8192, '\0');
         for (auto& b : noise) b = static_cast<char>(bits());
         return d.write("noise.sqlite", noise).string();
       },
       "error file is not a database: {db}\n"},
      {"read-only file",
       [&](const TempDir& d) {
         stored_stats(d.path() / "ro.sqlite");
         return zephyrion::testing::read_only_name(d.path() / "ro.sqlite");
       },
       "error attempt to write a readonly database: {db}\n"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    // These two guards must exist before arrange runs, because one case changes the same variables
    // by hand.
    ScopedEnv keep_path("ZEPHYRION_DB_PATH", std::nullopt);
    ScopedEnv keep_xdg("XDG_DATA_HOME", std::nullopt);
    const std::string name = c.arrange(dir);
    std::optional<ScopedEnv> path;
    // An empty name leaves the variable unset, so the per-user directory is used. Setting it to an
    // empty string would select a different behaviour, the private database tested further down.
    if (!name.empty()) path.emplace("ZEPHYRION_DB_PATH", name);
    // The snapshot is taken after arrange and before set-up, so it holds exactly what was stored
    // beforehand. Files created later are not compared.
    std::map<fs::path, std::string> before;
    for (const auto& f : fs::recursive_directory_iterator(dir.path())) {
      if (f.is_regular_file()) before[f.path()] = file_bytes(f.path());
    }
    CapturedLog log;
    db_setup_system();
    const std::string text = log.text();
    // Each message names the file or directory it is about.
    std::string expected = c.logged_prefix;
    // Replaces the first occurrence of each placeholder, which is enough because no expected text
    // repeats one.
    for (auto [key, value] : {std::pair<std::string, std::string>{"{db}", name}, {"{dir}", dir.path().string()}}) {
      if (auto at = expected.find(key); at != std::string::npos) expected.replace(at, key.size(), value);
    }
    EXPECT_EQ(text.rfind(expected, 0), 0u) << c.name << ": " << text;
    // One newline means one line: the failure is reported once and no success line follows it.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << c.name << ": " << text;
    for (const auto& [file, bytes] : before) EXPECT_EQ(file_bytes(file), bytes) << c.name << ": " << file;
    EXPECT_FALSE(fs::exists(dir.path() / "missing")) << c.name;
  }
}

TEST_F(CoreTest, TableOfAnotherShapeIsLeftAsItIs) {
  {
    RawDb raw(db_path());
    // This table has the expected name but other columns. Set-up must still report success, create
    // the remaining tables and leave this row readable.
    raw.exec("CREATE TABLE UserStat (userId INTEGER PRIMARY KEY, shots TEXT); INSERT INTO UserStat VALUES (0, 'many')");
  }
  CapturedLog log;
  db_setup_system();
  EXPECT_EQ(log.text(), "info Created sqlite db\n");
  RawDb raw(db_path());
  EXPECT_EQ(raw.rows("SELECT * FROM UserStat"), (Rows{{"0", "many"}}));
  EXPECT_EQ(raw.rows("SELECT * FROM Options"), (Rows{{"0", "1", "1.0", "0"}}));
}

TEST_F(CoreTest, LockHeldPastTheBusyTimeoutFailsTheResetAndKeepsTheHoldersRow) {
  db_setup_system();
  RawDb holder(db_path());
  // The exclusive transaction stays open during the second set-up, whose attempt to write has to
  // wait out the whole busy timeout before it fails. The test therefore takes at least that long.
  holder.exec("BEGIN EXCLUSIVE; UPDATE Options SET bloomIntensity = 4.0");
  CapturedLog log;
  db_setup_system();
  EXPECT_EQ(log.text(), "error database is locked: " + db_path().string() + "\n");
  holder.exec("COMMIT");
  // The value 4.0 shows that the holder's update was committed and that the failed reset was not
  // applied later.
  EXPECT_EQ(holder.rows("SELECT bloomIntensity FROM Options"), (Rows{{"4.0"}}));
}

TEST_F(CoreTest, EmptyPathGivesAPrivateDatabasePerConnection) {
  ScopedEnv empty("ZEPHYRION_DB_PATH", "");
  CapturedLog log;
  db_setup_system();
  EXPECT_EQ(log.text(), "info Created sqlite db\n");
  // SQLite gives each connection with an empty name its own temporary database, so the tables
  // created during set-up are gone for this new connection. SQLite resolves table names while
  // preparing, hence the error comes from prepare and no step is needed.
  auto db = get_db();
  ASSERT_TRUE(db);
  auto st = Statement::prepare(*db, "SELECT count(*) FROM Options");
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().text(), "Sqlite Error: no such table: Options");
}

}  // namespace
