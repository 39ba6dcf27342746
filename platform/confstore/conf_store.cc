#include "conf_store.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "defaults_file.h"
#include "logsink.h"
#include "sqlite_db.h"

namespace confstore {
namespace {

// `shipped` marks a value that came from the defaults file and was never set.
constexpr char kCreateRuntime[] =
    "CREATE TABLE IF NOT EXISTS settings ("
    " cfg INTEGER NOT NULL, key INTEGER NOT NULL, value NOT NULL,"
    " shipped INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (cfg, key)) WITHOUT ROWID";
constexpr char kCreatePersistent[] =
    "CREATE TABLE IF NOT EXISTS settings ("
    " cfg INTEGER NOT NULL, key INTEGER NOT NULL, value NOT NULL,"
    " PRIMARY KEY (cfg, key)) WITHOUT ROWID";
constexpr char kPutRuntime[] =
    "INSERT OR REPLACE INTO settings (cfg, key, value, shipped) VALUES (?1, ?2, ?3, ?4)";

// The run-time database records that it has been seeded in its user version.
constexpr int kSeeded = 1;

void BindValue(Statement& statement, int index, const Value& value) {
  if (const auto* number = std::get_if<int64_t>(&value)) {
    statement.Bind(index, *number);
  } else {
    statement.Bind(index, std::get<std::string>(value));
  }
}

Value ColumnValue(const Statement& statement, int column) {
  if (statement.IsInteger(column)) return statement.Integer(column);
  return statement.Text(column);
}

bool PutRuntime(Statement& put, const Setting& setting, bool shipped) {
  put.Reset();
  put.Bind(1, int64_t{setting.id}).Bind(2, int64_t{setting.key});
  BindValue(put, 3, setting.value);
  put.Bind(4, int64_t{shipped ? 1 : 0});
  return put.Run();
}

}  // namespace

StorePaths BoardStorePaths() {
  return {"/tmp/confstore.db", "/config/confstore.db", "/app/config/confstore.defaults"};
}

ConfStore::ConfStore(const StorePaths& paths, std::unique_ptr<Database> runtime)
    : paths_(paths), runtime_(std::move(runtime)) {}

ConfStore::~ConfStore() = default;

std::unique_ptr<ConfStore> ConfStore::Open(const StorePaths& paths, std::string* error) {
  auto runtime =
      Database::Open(paths.runtime_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
  if (!runtime) return nullptr;
  // The run-time database is in /tmp and lost at reboot anyway: no syncs.
  if (!runtime->SetJournalMode("WAL") || !runtime->Exec("PRAGMA synchronous=OFF")) {
    *error = runtime->error();
    return nullptr;
  }
  std::unique_ptr<ConfStore> store(new ConfStore(paths, std::move(runtime)));
  if (!store->SeedOnce()) {
    *error = store->error_;
    return nullptr;
  }
  return store;
}

bool ConfStore::Fail(const std::string& error) {
  error_ = error;
  return false;
}

// Seeding and marking the database seeded happen in one write transaction,
// so of several processes starting at once exactly one seeds and the others
// find it done.
bool ConfStore::SeedOnce() {
  Transaction transaction(*runtime_);
  if (!transaction.open() || !runtime_->Exec(kCreateRuntime)) return Fail(runtime_->error());
  {
    Statement version(*runtime_, "PRAGMA user_version");
    if (!version.NextRow()) return Fail(runtime_->error());
    if (version.Integer(0) == kSeeded) return true;
  }
  const auto defaults = ReadDefaultsFile(paths_.defaults);
  if (!defaults) return Fail(paths_.defaults + ": cannot be read");
  for (const int line : defaults->bad_lines) {
    rl_log_warn("confstore: %s line %d is not \"ID KEY VALUE\"; skipped", paths_.defaults.c_str(),
                line);
  }
  std::vector<Setting> saved;
  if (!ReadSaved(&saved)) return false;
  Statement put(*runtime_, kPutRuntime);
  for (const Setting& setting : defaults->settings) {
    if (!PutRuntime(put, setting, true)) return Fail(runtime_->error());
  }
  for (const Setting& setting : saved) {
    if (!PutRuntime(put, setting, false)) return Fail(runtime_->error());
  }
  if (!runtime_->Exec("PRAGMA user_version=1") || !transaction.Commit()) {
    return Fail(runtime_->error());
  }
  return true;
}

// The saved settings; none when nothing was ever saved. A failure here fails
// the seeding, so that no later save writes a group without its saved values.
bool ConfStore::ReadSaved(std::vector<Setting>* saved) {
  if (access(paths_.persistent_db.c_str(), F_OK) != 0) {
    if (errno == ENOENT) return true;
    return Fail(paths_.persistent_db + ": " + std::strerror(errno));
  }
  // Read-write, so that a save cut short by a power loss is rolled back here.
  std::string error;
  const auto persistent = Database::Open(paths_.persistent_db, SQLITE_OPEN_READWRITE, &error);
  if (!persistent) return Fail(error);
  Statement tables(*persistent, "SELECT count(*) FROM sqlite_master WHERE name = 'settings'");
  if (!tables.NextRow()) return Fail(persistent->error());
  if (tables.Integer(0) == 0) return true;  // created by a first save that did not complete
  Statement select(*persistent, "SELECT cfg, key, value FROM settings");
  while (select.NextRow()) {
    saved->push_back(Setting{static_cast<int>(select.Integer(0)),
                             static_cast<int>(select.Integer(1)), ColumnValue(select, 2)});
  }
  if (select.failed()) return Fail(persistent->error());
  return true;
}

bool ConfStore::Get(int id, int key, std::optional<Value>* value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement select(*runtime_, "SELECT value FROM settings WHERE cfg = ?1 AND key = ?2");
  select.Bind(1, int64_t{id}).Bind(2, int64_t{key});
  if (select.NextRow()) {
    *value = ColumnValue(select, 0);
    return true;
  }
  if (select.failed()) return Fail(runtime_->error());
  value->reset();
  return true;
}

bool ConfStore::Set(int id, int key, const Value& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement put(*runtime_, kPutRuntime);
  if (!PutRuntime(put, Setting{id, key, value}, false)) return Fail(runtime_->error());
  return true;
}

bool ConfStore::Save(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  std::string error;
  const auto persistent =
      Database::Open(paths_.persistent_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &error);
  if (!persistent) return Fail(error);
  // A rollback journal, and with EXTRA the directory is synced after the
  // journal is deleted too, so a completed save survives a power loss.
  if (!persistent->SetJournalMode("DELETE") || !persistent->Exec("PRAGMA synchronous=EXTRA")) {
    return Fail(persistent->error());
  }
  // The group is read under the persistent write lock, so that of two saves
  // the later one also writes the later values.
  Transaction transaction(*persistent);
  if (!transaction.open() || !persistent->Exec(kCreatePersistent)) {
    return Fail(persistent->error());
  }
  Statement select(*runtime_, "SELECT key, value FROM settings WHERE cfg = ?1 AND shipped = 0");
  select.Bind(1, int64_t{id});
  std::vector<Setting> group;
  while (select.NextRow()) {
    group.push_back(Setting{id, static_cast<int>(select.Integer(0)), ColumnValue(select, 1)});
  }
  if (select.failed()) return Fail(runtime_->error());

  Statement clear(*persistent, "DELETE FROM settings WHERE cfg = ?1");
  if (!clear.Bind(1, int64_t{id}).Run()) return Fail(persistent->error());
  Statement insert(*persistent, "INSERT INTO settings (cfg, key, value) VALUES (?1, ?2, ?3)");
  for (const Setting& setting : group) {
    insert.Reset();
    insert.Bind(1, int64_t{id}).Bind(2, int64_t{setting.key});
    BindValue(insert, 3, setting.value);
    if (!insert.Run()) return Fail(persistent->error());
  }
  if (!transaction.Commit()) return Fail(persistent->error());
  return true;
}

bool ConfStore::List(std::optional<int> id, std::vector<Setting>* settings) {
  std::lock_guard<std::mutex> lock(mutex_);
  Statement select(*runtime_,
                   "SELECT cfg, key, value FROM settings WHERE ?1 IS NULL OR cfg = ?1"
                   " ORDER BY cfg, key");
  if (id) {
    select.Bind(1, int64_t{*id});
  } else {
    select.BindNull(1);
  }
  settings->clear();
  while (select.NextRow()) {
    settings->push_back(Setting{static_cast<int>(select.Integer(0)),
                                static_cast<int>(select.Integer(1)), ColumnValue(select, 2)});
  }
  if (select.failed()) return Fail(runtime_->error());
  return true;
}

std::string ConfStore::error() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return error_;
}

}  // namespace confstore
