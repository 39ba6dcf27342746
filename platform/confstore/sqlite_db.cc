/*
 * Wraps SQLite calls so that failures surface as a false or null result plus a message. A
 * Statement keeps its first failure and skips later binds and steps, so a caller can chain Bind
 * calls and test only Run or NextRow. Messages end up in the Database, which each Statement and
 * Transaction refers to and which must therefore outlive them.
 */
#include "sqlite_db.h"

#include <time.h>

namespace confstore {
namespace {

constexpr int kBusyTimeoutMs = 15000;

}  // namespace

std::unique_ptr<Database> Database::Open(const std::string& path, int flags, std::string* error) {
  sqlite3* handle = nullptr;
  const int code = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  if (code != SQLITE_OK) {
    *error = path + ": " + (handle != nullptr ? sqlite3_errmsg(handle) : sqlite3_errstr(code));
    // SQLite can hand back a handle even when opening fails; its message is read first, then it is
    // closed. Closing null does nothing.
    sqlite3_close(handle);
    return nullptr;
  }
  sqlite3_busy_timeout(handle, kBusyTimeoutMs);
  sqlite3_extended_result_codes(handle, 1);
  return std::unique_ptr<Database>(new Database(handle));
}

Database::~Database() {
  sqlite3_close(handle_);
}

void Database::RecordError(const char* what) {
  error_ = std::string(what) + ": " + sqlite3_errmsg(handle_);
}

bool Database::Exec(const char* sql) {
  if (sqlite3_exec(handle_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  RecordError(sql);
  return false;
}

bool Database::SetJournalMode(const char* mode) {
  // Changing the mode needs a lock that the busy handler does not always wait
  // for, and a refused change may just report the old mode, so check the
  // answer and wait here as long as the busy timeout would.
  const std::string sql = std::string("PRAGMA journal_mode=") + mode;
  constexpr int kPauseMs = 5;
  // 15000 / 5 allows up to 3000 tries. Each prepares a new Statement, because a failed one refuses
  // to step again.
  for (int waited = 0; waited < kBusyTimeoutMs; waited += kPauseMs) {
    Statement pragma(*this, sql.c_str());
    if (pragma.NextRow() && sqlite3_stricmp(pragma.Text(0).c_str(), mode) == 0) return true;
    // The low byte is the primary code: with extended codes on, SQLITE_BUSY_RECOVERY (261) becomes
    // 5, SQLITE_BUSY.
    const int code = sqlite3_errcode(handle_) & 0xff;
    if (pragma.failed() && code != SQLITE_BUSY && code != SQLITE_LOCKED) return false;
    const timespec pause{0, kPauseMs * 1000000L};
    nanosleep(&pause, nullptr);
  }
  error_ = sql + ": the database stayed locked";
  return false;
}

Statement::Statement(Database& db, const char* sql) : db_(db) {
  Check(sqlite3_prepare_v2(db_.handle_, sql, -1, &statement_, nullptr), sql);
}

Statement::~Statement() {
  sqlite3_finalize(statement_);
}

void Statement::Check(int code, const char* what) {
  if (code == SQLITE_OK || failed_) return;
  failed_ = true;
  db_.RecordError(what);
}

Statement& Statement::Bind(int index, int64_t value) {
  if (!failed_) Check(sqlite3_bind_int64(statement_, index, value), "bind");
  return *this;
}

Statement& Statement::Bind(int index, const std::string& value) {
  if (!failed_) {
    // The explicit length keeps embedded zero bytes, and SQLITE_TRANSIENT has SQLite copy the
    // text, so value may go away before the step.
    Check(sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()),
                            SQLITE_TRANSIENT),
          "bind");
  }
  return *this;
}

Statement& Statement::BindNull(int index) {
  if (!failed_) Check(sqlite3_bind_null(statement_, index), "bind");
  return *this;
}

bool Statement::NextRow() {
  if (failed_) return false;
  const int code = sqlite3_step(statement_);
  if (code == SQLITE_ROW) return true;
  if (code != SQLITE_DONE) Check(code, sqlite3_sql(statement_));
  return false;
}

bool Statement::Run() {
  while (NextRow()) {
  }
  return !failed_;
}

void Statement::Reset() {
  // Bindings survive sqlite3_reset, so they are cleared separately; an unbound parameter then
  // reads as NULL. failed_ is left as it is.
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

bool Statement::IsInteger(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_INTEGER;
}

int64_t Statement::Integer(int column) const {
  return sqlite3_column_int64(statement_, column);
}

std::string Statement::Text(int column) const {
  // The text is fetched before its byte count, as the fetch may convert the column and change the
  // length. NULL gives an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return text != nullptr ? std::string(text, sqlite3_column_bytes(statement_, column)) : "";
}

// If BEGIN fails, open_ is false: Commit then refuses and the destructor has nothing to roll back.
Transaction::Transaction(Database& db) : db_(db), open_(db.Exec("BEGIN IMMEDIATE")) {}

Transaction::~Transaction() {
  // The error that made the caller give up stays the one reported.
  if (open_) sqlite3_exec(db_.handle_, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool Transaction::Commit() {
  if (!open_) return false;
  if (!db_.Exec("COMMIT")) return false;  // still open: rolled back by the destructor
  open_ = false;
  return true;
}

}  // namespace confstore
