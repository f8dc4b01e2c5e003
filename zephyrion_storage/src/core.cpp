/*
 * Opens the user stats database and wraps SQLite's C handles in owning types that report failures
 * as values. get_db picks the path and opens it; a Statement is then prepared, bound, stepped and
 * read column by column, with SQLite's return codes turned into errors through the connection. A
 * Transaction rolls back on destruction unless its commit succeeded. Statements and transactions
 * point at their Connection, so it must outlive them and not be moved meanwhile. db_setup_system
 * runs the whole path once to create the tables and reset the options.
 */
#include "zephyrion_storage/src/core.hpp"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

#include <spdlog/spdlog.h>

namespace zephyrion_storage::core {

std::string OurDBError::text() const {
  switch (kind_) {
    case Kind::NoLocation: return "No suitable location found for the user stats database. Is this a supported platform?";
    case Kind::Sqlite: return "Sqlite Error: " + sqlite_.message;
    case Kind::FileAccess: return "Failed to access sqlite file: " + detail_;
    case Kind::Internal: return "Internal database error. Please report as a bug. " + detail_;
  }
  return detail_;
}

// ---------------------------------------------------------------- connection

Result<Connection> Connection::open(const std::string& path) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, kOpenFlags, nullptr);
  if (rc != SQLITE_OK) {
    // The message belongs to the handle, so it is copied before the close below. The handle is
    // null only when SQLite could not allocate one, and then the generic text for the code is
    // used.
    SqliteError error{rc, with_file_name(rc, db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc), path)};
    // A failed open usually still yields a handle that has to be closed; closing null does
    // nothing.
    sqlite3_close_v2(db);
    return error;
  }
  Connection connection(db, path);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return connection;
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // The old handle is closed before the new one is taken over, and the self-assignment test
    // keeps that from closing the very handle being kept. The source is left with null, so its
    // destructor has nothing to close.
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

Connection::~Connection() { sqlite3_close_v2(db_); }

SqliteError Connection::last_error(int code) const {
  return SqliteError{code, with_file_name(code, sqlite3_errmsg(db_), path_)};
}

// SQLite switches autocommit off between BEGIN and the end of the transaction, so 0 means one is
// open.
bool Connection::in_transaction() const noexcept { return db_ != nullptr && sqlite3_get_autocommit(db_) == 0; }

std::string with_file_name(int code, std::string message, const std::string& path) {
  // The low byte of an extended result code is its primary code: SQLITE_IOERR_READ is 266, and 266
  // & 0xff is 10, SQLITE_IOERR. Without the mask, extended codes would miss these cases.
  switch (code & 0xff) {
    case SQLITE_CANTOPEN:
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return message + ": " + (path.empty() ? std::string("(private temporary database)") : path);
    default:
      return message;
  }
}

// ---------------------------------------------------------------- transactions

Result<Transaction> Transaction::begin(Connection& db) {
  // IMMEDIATE takes the write lock now, so a competing writer shows up here rather than at a later
  // write halfway through the work.
  if (auto begun = execute(db, "BEGIN IMMEDIATE"); !begun) return begun.error();
  return Transaction(db);
}

Transaction::~Transaction() {
  // SQLite may already have rolled back by itself after some errors, such as a full disk, hence
  // the in_transaction test. db_ is null after a successful commit.
  if (db_ != nullptr && db_->in_transaction()) sqlite3_exec(db_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

// Must not be called again after it succeeds, since db_ is null by then.
Status Transaction::commit() {
  auto done = execute(*db_, "COMMIT");
  // A commit that failed (another reader kept the file past the busy
  // timeout, say) leaves the transaction open: the destructor rolls it back.
  if (done) db_ = nullptr;
  return done;
}

// ---------------------------------------------------------------- statements

Result<Statement> Statement::prepare(Connection& db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  // The length is passed, so the text needs no terminating zero. Only the first statement in it is
  // compiled; the null last argument drops the position of the rest.
  const int rc = sqlite3_prepare_v2(db.handle(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return db.last_error(rc);
  }
  // Blank text or a lone comment compiles without error but gives no statement.
  if (stmt == nullptr) return SqliteError{SQLITE_MISUSE, "statement text holds no statement"};
  return Statement(db, stmt);
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// Parameter indexes start at 1, whereas the column readers count from 0.
Status Statement::bind_i64(int index, std::int64_t value) {
  const int rc = sqlite3_bind_int64(stmt_, index, value);
  if (rc != SQLITE_OK) return db_->last_error(rc);
  return ok();
}

Status Statement::bind_u64(int index, std::uint64_t value) {
  // SQLite integers are signed 64-bit: 9223372036854775807 still fits, and one more is refused
  // instead of being stored as a negative number.
  if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
    return SqliteError{SQLITE_TOOBIG,
                       "integer " + std::to_string(value) + " is too large to bind to parameter ?" + std::to_string(index)};
  }
  return bind_i64(index, static_cast<std::int64_t>(value));
}

Status Statement::bind_text(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not live until the statement is
  // stepped.
  const int rc = sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (rc != SQLITE_OK) return db_->last_error(rc);
  return ok();
}

// True means a row is ready for the column readers, false that the statement has finished.
Result<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return db_->last_error(rc);
}

Status Statement::execute() {
  for (;;) {
    auto more = step();
    if (!more) return more.error();
    // The first test catches an error, this one the end of the rows; rows produced on the way are
    // discarded.
    if (!*more) return ok();
  }
}

namespace {
std::string_view type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    case SQLITE_BLOB: return "Blob";
    default: return "Null";
  }
}

// The lead byte tells how many continuation bytes follow and gives the top bits; each continuation
// adds six more. For C3 A9, n is 1, cp starts at 3 and becomes 0xE9.
bool valid_utf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      n = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      n = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      // The text ends in the middle of a sequence.
      if (i + k >= s.size()) return false;
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr std::uint32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    // kMin is indexed by the continuation count: C0 80 decodes to 0, below the 0x80 that two bytes
    // must reach, so it is refused.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}
}  // namespace

SqliteError Statement::type_error(int index) const {
  const char* name = sqlite3_column_name(stmt_, index);
  return SqliteError{SQLITE_MISMATCH, "Invalid column type " + std::string(type_name(sqlite3_column_type(stmt_, index))) +
                                          " at index: " + std::to_string(index) +
                                          ", name: " + (name != nullptr ? name : "?")};
}

Result<std::uint64_t> Statement::column_u64(int index) {
  // Checked before reading because SQLite would otherwise convert silently, turning the text "abc"
  // into 0. A NULL is refused too.
  if (sqlite3_column_type(stmt_, index) != SQLITE_INTEGER) return type_error(index);
  const std::int64_t value = sqlite3_column_int64(stmt_, index);
  if (value < 0) {
    return SqliteError{SQLITE_MISMATCH,
                       "Integer " + std::to_string(value) + " out of range at index " + std::to_string(index)};
  }
  return static_cast<std::uint64_t>(value);
}

Result<bool> Statement::column_bool(int index) {
  if (sqlite3_column_type(stmt_, index) != SQLITE_INTEGER) return type_error(index);
  return sqlite3_column_int64(stmt_, index) != 0;
}

Result<float> Statement::column_f32(int index) {
  const int type = sqlite3_column_type(stmt_, index);
  // Whole numbers may be stored as integers, so both numeric types are accepted. Past 2^24 a float
  // cannot hold every integer: 16777217 becomes 16777216.
  if (type == SQLITE_INTEGER) return static_cast<float>(sqlite3_column_int64(stmt_, index));
  if (type != SQLITE_FLOAT) return type_error(index);
  const double value = sqlite3_column_double(stmt_, index);
  // Converting a double beyond the float range is undefined: a value past
  // the largest float becomes the infinity of its sign.
  if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max()) && !std::isnan(value)) {
    return value > 0 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

Result<std::string> Statement::column_text(int index) {
  if (sqlite3_column_type(stmt_, index) != SQLITE_TEXT) return type_error(index);
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
  // The byte count is asked for after sqlite3_column_text, so it matches the text just fetched,
  // and building with a length keeps embedded zero bytes.
  std::string text(data != nullptr ? data : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
  if (!valid_utf8(text)) {
    return SqliteError{SQLITE_MISMATCH, "Invalid UTF-8 text at index " + std::to_string(index)};
  }
  return text;
}

Status execute(Connection& db, std::string_view sql) {
  auto st = Statement::prepare(db, sql);
  if (!st) return st.error();
  return st->execute();
}

// ---------------------------------------------------------------- location

std::optional<std::filesystem::path> local_data_dir() {
  std::filesystem::path base;
  // A relative XDG_DATA_HOME is ignored as if unset. With HOME at /home/a the fallback gives
  // /home/a/.local/share/zephyrion.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    std::string home;
    if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
      home = env;
    } else {
      std::vector<char> buffer(16384);
      passwd pw{};
      passwd* found = nullptr;
      // A user without an entry gives return code 0 with found left null, so both are tested.
      // pw_dir points into buffer and is copied to home before buffer goes away.
      if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
          found->pw_dir != nullptr && *found->pw_dir != '\0') {
        home = found->pw_dir;
      }
    }
    if (home.empty()) return std::nullopt;
    base = std::filesystem::path(home) / ".local" / "share";
  }
  return base / "zephyrion";
}

Result<Connection> get_db() {
  std::string path;
  // A path from the environment is used as it stands, and no directory is created for it.
  if (const char* env = std::getenv(kDbPathVariable); env != nullptr) {
    path = env;
  } else {
    auto dir = local_data_dir();
    if (!dir) return OurDBError::no_location();
    std::error_code ec;
    std::filesystem::create_directories(*dir, ec);  // rwxrwxrwx before the umask
    // The error code is tested, not the return value, which is also false when the directory
    // already exists.
    if (ec) {
      return OurDBError::file_access(ec.message() + " (os error " + std::to_string(ec.value()) + "): " + dir->string());
    }
    path = (*dir / kDbFileName).string();
  }
  return Connection::open(path);
}

// ---------------------------------------------------------------- set-up

std::optional<SqliteError> setup_db(Connection db) {
  // Stops at the first failure. No transaction surrounds these statements, so tables created
  // before it stay.
  for (std::string_view create : {kCreateUserStat, kCreateEnemiesKilled, kCreateOptions}) {
    if (auto done = execute(db, create); !done) return done.error().sqlite_error();
  }
  // Has to come after the creation loop, as preparing a statement fails when a table it names does
  // not exist.
  auto reset = Statement::prepare(db, kResetOptions);
  if (!reset) return reset.error().sqlite_error();
  if (auto bound = reset->bind_u64(1, 0); !bound) return bound.error().sqlite_error();
  if (auto done = reset->execute(); !done) return done.error().sqlite_error();
  spdlog::info("Created sqlite db");
  return std::nullopt;
}

// Failures are logged and go no further, so the caller cannot tell that set-up failed.
void db_setup_system() {
  auto db = get_db();
  if (!db) {
    spdlog::error("{}", db.error().text());
    return;
  }
  // setup_db takes the connection by value, so this one is closed once set-up is over.
  if (auto failed = setup_db(std::move(*db))) spdlog::error("{}", failed->text());
}

}  // namespace zephyrion_storage::core
