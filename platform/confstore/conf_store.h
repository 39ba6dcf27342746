// The configuration store behind the cfg_* calls.
//
// Two SQLite databases: the run-time one, which every process reads and
// writes (WAL, so readers never wait and a set is seen by all at once) and
// which lives in /tmp, so it is gone after a reboot; and the persistent one,
// written only by Save, one transaction per group with a rollback journal and
// full syncs, so a power loss leaves either the old or the new group. The
// first open after a boot seeds the run-time database from the shipped
// defaults and then the saved values, which win.
#ifndef CONFSTORE_CONF_STORE_H_
#define CONFSTORE_CONF_STORE_H_

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "setting.h"

namespace confstore {

class Database;

struct StorePaths {
  std::string runtime_db;
  std::string persistent_db;
  std::string defaults;
};

// Where the store lives on the unit.
StorePaths BoardStorePaths();

// One process's handle on the store; safe to share between its threads.
class ConfStore {
 public:
  // Opens the run-time database, seeding it if this is the first open since
  // it was created. Null with `error` set on failure.
  static std::unique_ptr<ConfStore> Open(const StorePaths& paths, std::string* error);
  ~ConfStore();
  ConfStore(const ConfStore&) = delete;
  ConfStore& operator=(const ConfStore&) = delete;

  // Sets `value` to the setting, or to nothing when it is unset.
  bool Get(int id, int key, std::optional<Value>* value);
  bool Set(int id, int key, const Value& value);
  // Replaces the persistent copy of configuration `id` with the values set
  // in it (the shipped defaults that were never set stay out, so a newer
  // firmware's defaults apply to them).
  bool Save(int id);
  // Every setting, or those of configuration `id`, sorted by id and key.
  bool List(std::optional<int> id, std::vector<Setting>* settings);

  // Why the last call that returned false failed.
  std::string error() const;

 private:
  ConfStore(const StorePaths& paths, std::unique_ptr<Database> runtime);
  bool SeedOnce();
  bool ReadSaved(std::vector<Setting>* saved);
  bool Fail(const std::string& error);

  const StorePaths paths_;
  mutable std::mutex mutex_;
  std::unique_ptr<Database> runtime_;
  std::string error_;
};

}  // namespace confstore

#endif  // CONFSTORE_CONF_STORE_H_
