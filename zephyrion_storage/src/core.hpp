// The statistics and options database: where it lives, how a connection is
// opened, the error every storage operation reports, and the set-up that runs
// at every start.
//
// There is no long-lived connection: every operation calls `get_db`, uses the
// connection and lets it close when it goes out of scope. Statements are fixed
// texts; values always travel as positional parameters (?1, ?2, ...).
//
//   auto db = get_db();
//   if (!db) { spdlog::error("{}", db.error().text()); return; }
//   auto st = Statement::prepare(*db, "SELECT nKilled FROM EnemiesKilled WHERE userId=?1");
//   ... st->bind_u64(1, 0); st->step(); st->column_u64(0);
//
// Location: the file named by ZEPHYRION_DB_PATH, taken unchanged (no directory
// is made for it; an empty value gives SQLite's private temporary database),
// else "zephyrion.sqlite" in the per-user data directory
// ($XDG_DATA_HOME/zephyrion when XDG_DATA_HOME is absolute, else
// ~/.local/share/zephyrion), which is created with its parents.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace zephyrion_storage::core {

// ---------------------------------------------------------------- errors

// A failure reported by SQLite (or a value SQLite holds that cannot be read
// as asked): the result code and SQLite's own message.
struct SqliteError {
  int code = 0;
  std::string message;
  const std::string& text() const noexcept { return message; }
};

// The error of every storage operation.
class OurDBError {
 public:
  enum class Kind : std::uint8_t { NoLocation, Sqlite, FileAccess, Internal };

  static OurDBError no_location() { return OurDBError(Kind::NoLocation, {}, {}); }
  static OurDBError sqlite(SqliteError e) { return OurDBError(Kind::Sqlite, std::move(e), {}); }
  static OurDBError file_access(std::string io_error) { return OurDBError(Kind::FileAccess, {}, std::move(io_error)); }
  static OurDBError internal(std::string message) { return OurDBError(Kind::Internal, {}, std::move(message)); }

  Kind kind() const noexcept { return kind_; }
  // The SQLite error of a `Sqlite` error (empty otherwise).
  const SqliteError& sqlite_error() const noexcept { return sqlite_; }
  // The display text: a fixed prefix per kind followed by the carried text.
  std::string text() const;

 private:
  OurDBError(Kind kind, SqliteError sqlite, std::string detail)
      : kind_(kind), sqlite_(std::move(sqlite)), detail_(std::move(detail)) {}
  Kind kind_;
  SqliteError sqlite_;
  std::string detail_;
};

// A value or the error that prevented it.
template <typename T>
class Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}  // NOLINT: implicit by design
  Result(OurDBError error) : v_(std::in_place_index<1>, std::move(error)) {}  // NOLINT
  Result(SqliteError error) : Result(OurDBError::sqlite(std::move(error))) {}  // NOLINT

  bool ok() const noexcept { return v_.index() == 0; }
  explicit operator bool() const noexcept { return ok(); }
  T& operator*() { return std::get<0>(v_); }
  T* operator->() { return &std::get<0>(v_); }
  const OurDBError& error() const { return std::get<1>(v_); }

 private:
  std::variant<T, OurDBError> v_;
};

struct Done {};
using Status = Result<Done>;
inline Status ok() { return Done{}; }

// ---------------------------------------------------------------- connection

class Connection {
 public:
  // Opens (creating when missing) read-write with URI names allowed and no
  // per-connection mutex; extended result codes on; busy timeout 5000 ms.
  static Result<Connection> open(const std::string& path);

  Connection(Connection&& other) noexcept
      : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)) {}
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  sqlite3* handle() const noexcept { return db_; }
  // The database name the connection was opened with.
  const std::string& path() const noexcept { return path_; }
  // The connection's last error as an `SqliteError` with result code `code`;
  // an error of the file itself (cannot open, not a database, locked, ...)
  // names the file.
  SqliteError last_error(int code) const;
  // Whether a transaction is open (SQLite rolls one back by itself after
  // some failures, such as a full disk).
  bool in_transaction() const noexcept;

 private:
  Connection(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  sqlite3* db_ = nullptr;
  std::string path_;
};

// SQLite's message for a failure with result code `code`, followed by the
// database name when the failure is one of the file itself:
// "unable to open database file: /home/ada/.local/share/zephyrion/zephyrion.sqlite".
std::string with_file_name(int code, std::string message, const std::string& path);

// A write transaction: BEGIN IMMEDIATE takes the write lock at once (waiting
// up to the busy timeout for another writer), so what is read inside it
// cannot change before it commits. Rolled back unless committed.
class Transaction {
 public:
  static Result<Transaction> begin(Connection& db);

  Transaction(Transaction&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  ~Transaction();

  Status commit();

 private:
  explicit Transaction(Connection& db) : db_(&db) {}
  Connection* db_ = nullptr;
};

inline constexpr int kOpenFlags = 0x8046;  // READWRITE | CREATE | URI | NOMUTEX
inline constexpr int kBusyTimeoutMs = 5000;

// One prepared statement on a connection; finalised when it goes.
class Statement {
 public:
  static Result<Statement> prepare(Connection& db, std::string_view sql);

  Statement(Statement&& other) noexcept
      : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)) {}
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  ~Statement();

  // Positional parameters from 1. A u64 above the largest i64 is refused.
  Status bind_i64(int index, std::int64_t value);
  Status bind_u64(int index, std::uint64_t value);
  Status bind_text(int index, std::string_view value);

  // true: a row is ready; false: the statement is done.
  Result<bool> step();
  // Steps to the end (for statements without rows).
  Status execute();

  // Column readers for the current row, with type checks.
  // A non-negative INTEGER.
  Result<std::uint64_t> column_u64(int index);
  // An INTEGER: 0 is false, anything else true.
  Result<bool> column_bool(int index);
  // A REAL or INTEGER, to the nearest float (beyond range: infinity).
  Result<float> column_f32(int index);
  // TEXT that is valid UTF-8.
  Result<std::string> column_text(int index);

 private:
  Statement(Connection& db, sqlite3_stmt* stmt) : db_(&db), stmt_(stmt) {}
  SqliteError type_error(int index) const;
  Connection* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

// Runs a statement without parameters to its end.
Status execute(Connection& db, std::string_view sql);

// ---------------------------------------------------------------- location

inline constexpr const char* kDbPathVariable = "ZEPHYRION_DB_PATH";
inline constexpr const char* kDbFileName = "zephyrion.sqlite";

// The per-user data directory ("zephyrion" under the XDG data home), or
// nothing when no home can be found.
std::optional<std::filesystem::path> local_data_dir();

// Opens a connection to the database, wherever it lives now.
Result<Connection> get_db();

// ---------------------------------------------------------------- schema

inline constexpr std::string_view kCreateUserStat =
    "CREATE TABLE IF NOT EXISTS UserStat (\n"
    "        userId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL ,\n"
    "        totalShotsFired  INTEGER NOT NULL DEFAULT 0,\n"
    "        totalShotsHit  INTEGER NOT NULL DEFAULT 0,\n"
    "        totalGamesLost INTEGER NOT NULL DEFAULT 0\n"
    "    )";
inline constexpr std::string_view kCreateEnemiesKilled =
    "CREATE TABLE IF NOT EXISTS EnemiesKilled (\n"
    "        userId INTEGER NOT NULL,\n"
    "        enemyMobType VARCHAR(255) NOT NULL,\n"
    "        nKilled INTEGER NOT NULL DEFAULT 0,\n"
    "        PRIMARY KEY (userId, enemyMobType)\n"
    "    )";
inline constexpr std::string_view kCreateOptions =
    "CREATE TABLE IF NOT EXISTS Options (\n"
    "        optionsProfileId INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL,\n"
    "        bloomEnabled BOOLEAN NOT NULL DEFAULT TRUE,\n"
    "        bloomIntensity REAL NOT NULL DEFAULT 1.0,\n"
    "        tutorialsEnabled BOOLEAN NOT NULL DEFAULT FALSE\n"
    "    )";
// Puts options profile 0 back to the column defaults.
inline constexpr std::string_view kResetOptions = "INSERT OR REPLACE INTO Options (optionsProfileId) VALUES (?1)";

// Creates the three tables when missing and resets options profile 0; stops
// at the first failing statement (earlier ones stay). Logs "Created sqlite
// db" on success. The connection is closed when it returns.
std::optional<SqliteError> setup_db(Connection db);

// The start-up system: `get_db` then `setup_db`, each failure logged once.
void db_setup_system();

}  // namespace zephyrion_storage::core
