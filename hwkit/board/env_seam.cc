// The environment store behind the seam.
#include "env_seam.h"

#include <atomic>

#include "logsink.h"

namespace hwkit {
namespace {

// Stands in until the environment store is part of the library: every call
// fails, as with an unreadable store.
class UnavailableEnvStore : public EnvStore {
 public:
  int Get(const char* name, char*, int) override {
    rl_log_err("environment store not available, cannot read %s", name != nullptr ? name : "");
    return -1;
  }
  int Set(const char* name, const char*) override {
    rl_log_err("environment store not available, cannot write %s", name != nullptr ? name : "");
    return -1;
  }
};

std::atomic<EnvStore*> g_test_store{nullptr};

}  // namespace

EnvStore& Env() {
  static UnavailableEnvStore* const board_store = new UnavailableEnvStore;
  EnvStore* test_store = g_test_store.load();
  return test_store != nullptr ? *test_store : *board_store;
}

void SetEnvStoreForTest(EnvStore* store) {
  g_test_store = store;
}

}  // namespace hwkit
