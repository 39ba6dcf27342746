// A thin owner of an SQLite connection and its prepared statements. SQL is
// always fixed text; every value from outside goes in as a bound parameter.
#ifndef CONFSTORE_SQLITE_DB_H_
#define CONFSTORE_SQLITE_DB_H_

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>

namespace confstore {

class Statement;

class Database {
 public:
  // Opens `path` with the sqlite3_open_v2 `flags` and a busy timeout long
  // enough to wait out another process's save. Null with `error` set on failure.
  static std::unique_ptr<Database> Open(const std::string& path, int flags, std::string* error);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs fixed SQL without parameters. False with error() set on failure.
  bool Exec(const char* sql);
  // Sets the journal mode, waiting while another connection holds the lock.
  bool SetJournalMode(const char* mode);
  std::string error() const { return error_; }

 private:
  friend class Statement;
  friend class Transaction;
  explicit Database(sqlite3* handle) : handle_(handle) {}
  void RecordError(const char* what);

  sqlite3* handle_;
  std::string error_;
};

// One prepared statement: bind, step through the rows, finalised on scope exit.
class Statement {
 public:
  Statement(Database& db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameters are numbered from 1.
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, const std::string& value);
  Statement& BindNull(int index);

  // True while a row is available; false at the end or on an error, which
  // sets failed() and the database's error().
  bool NextRow();
  // Runs a statement that returns no rows to completion.
  bool Run();
  bool failed() const { return failed_; }
  // Ready to run again with new bindings.
  void Reset();

  bool IsInteger(int column) const;
  int64_t Integer(int column) const;
  std::string Text(int column) const;

 private:
  void Check(int code, const char* what);

  Database& db_;
  sqlite3_stmt* statement_ = nullptr;
  bool failed_ = false;
};

// A write transaction that takes the database's write lock at once (waiting
// for other writers), so that nothing read inside it goes stale. Rolled back
// unless committed.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool open() const { return open_; }
  bool Commit();

 private:
  Database& db_;
  bool open_;
};

}  // namespace confstore

#endif  // CONFSTORE_SQLITE_DB_H_
