// The exported cfg_* calls over one process-wide store on the board's paths.
#include "confstore.h"

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bedrock/rl_string.h"
#include "conf_store.h"
#include "logsink.h"
#include "unitfiles/ini_file.h"
#include "value_text.h"

namespace {

using confstore::ConfStore;
using confstore::Value;

struct ProcessStore {
  std::mutex mutex;
  std::shared_ptr<ConfStore> store;
  pid_t owner = 0;
  // Connections inherited across fork belong to the parent: closing them here
  // could disturb its locks, so they are kept and never used.
  std::vector<std::shared_ptr<ConfStore>> inherited;
};

// Never destroyed, so a thread still calling in during exit finds it intact.
ProcessStore& Process() {
  static ProcessStore* const process = new ProcessStore;
  return *process;
}

// The store of this process, opened on first use.
std::shared_ptr<ConfStore> Store() {
  ProcessStore& process = Process();
  std::lock_guard<std::mutex> lock(process.mutex);
  if (process.store && process.owner != getpid()) {
    process.inherited.push_back(std::move(process.store));
  }
  if (!process.store) {
    std::string error;
    process.store = ConfStore::Open(confstore::BoardStorePaths(), &error);
    if (!process.store) {
      rl_log_err("confstore: cannot open the store: %s", error.c_str());
      return nullptr;
    }
    process.owner = getpid();
  }
  return process.store;
}

// Runs `call` on the store; `failure` when the store cannot be opened or
// anything is thrown, since nothing may cross the library boundary.
template <typename Call>
int WithStore(int failure, Call call) {
  try {
    const std::shared_ptr<ConfStore> store = Store();
    if (!store) return failure;
    return call(*store);
  } catch (...) {
    return failure;
  }
}

void LogFailure(ConfStore& store, const char* call) {
  rl_log_err("confstore: %s: %s", call, store.error().c_str());
}

// Copies `text` (nothing when null) into `buffer` of `size` bytes, truncating.
void CopyBounded(char* buffer, int size, const char* text) {
  rl_strcpy_s(buffer, size, text != nullptr ? text : "");
}

}  // namespace

extern "C" {

int cfg_init(int mode) {
  (void)mode;  // daemons and fronts use the store alike
  return WithStore(-1, [](ConfStore&) { return 0; });
}

int cfg_finit(void) {
  ProcessStore& process = Process();
  std::lock_guard<std::mutex> lock(process.mutex);
  if (process.owner == getpid()) process.store.reset();
  return 0;
}

int cfg_get_int(int id, int key, int default_value) {
  return WithStore(default_value, [&](ConfStore& store) {
    std::optional<Value> value;
    if (!store.Get(id, key, &value)) LogFailure(store, "cfg_get_int");
    if (!value) return default_value;
    if (const auto* number = std::get_if<int64_t>(&*value)) {
      const bool fits = *number >= INT32_MIN && *number <= INT32_MAX;
      return fits ? static_cast<int>(*number) : default_value;
    }
    return confstore::IntReading(std::get<std::string>(*value)).value_or(default_value);
  });
}

int cfg_get_string(int id, int key, char* buffer, int size, const char* default_value) {
  if (buffer == nullptr || size < 1) return -1;
  const int found = WithStore(-1, [&](ConfStore& store) {
    std::optional<Value> value;
    if (!store.Get(id, key, &value)) LogFailure(store, "cfg_get_string");
    if (!value) return -1;
    if (const auto* number = std::get_if<int64_t>(&*value)) {
      CopyBounded(buffer, size, std::to_string(*number).c_str());
    } else {
      CopyBounded(buffer, size, std::get<std::string>(*value).c_str());
    }
    return 0;
  });
  if (found != 0) CopyBounded(buffer, size, default_value);
  return found;
}

int cfg_set_int(int id, int key, int value) {
  return WithStore(-1, [&](ConfStore& store) {
    if (store.Set(id, key, int64_t{value})) return 0;
    LogFailure(store, "cfg_set_int");
    return -1;
  });
}

int cfg_set_string(int id, int key, const char* value) {
  if (value == nullptr) return -1;
  return WithStore(-1, [&](ConfStore& store) {
    if (store.Set(id, key, std::string(value))) return 0;
    LogFailure(store, "cfg_set_string");
    return -1;
  });
}

int cfg_save(int id) {
  return WithStore(-1, [&](ConfStore& store) {
    if (store.Save(id)) return 0;
    LogFailure(store, "cfg_save");
    return -1;
  });
}

int cfg_maclog_init(const char* name) {
  return rl_log_mirror_from_debug_file(name);
}

int cfg_read_ini_file(const char* section, const char* key, char* buffer, int size,
                      const char* default_value, const char* path) {
  if (buffer == nullptr || size < 1) return -1;
  try {
    if (section != nullptr && key != nullptr && path != nullptr) {
      const auto value = unitfiles::ReadIniValue(path, section, key);
      if (value) {
        CopyBounded(buffer, size, value->c_str());
        return 0;
      }
    }
  } catch (...) {
  }
  CopyBounded(buffer, size, default_value);
  return -1;
}

int cfg_write_ini_file(const char* section, const char* key, const char* value, const char* path) {
  if (section == nullptr || key == nullptr || value == nullptr || path == nullptr) return -1;
  try {
    return unitfiles::WriteIniValue(path, section, key, value) ? 1 : -1;
  } catch (...) {
    return -1;
  }
}

}  // extern "C"
