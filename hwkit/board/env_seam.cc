// The environment store behind the seam.
#include "env_seam.h"

#include <atomic>

#include "hwkit/hwkit_env.h"

namespace hwkit {
namespace {

// The board's environment store in flash.
class FlashEnvStore : public EnvStore {
 public:
  int Get(const char* name, char* value, int size) override {
    return hwkit_get_value_from_env(name, value, size);
  }
  int Set(const char* name, const char* value) override {
    return hwkit_set_value_to_env(name, value);
  }
};

std::atomic<EnvStore*> g_test_store{nullptr};

}  // namespace

EnvStore& Env() {
  static FlashEnvStore* const board_store = new FlashEnvStore;
  EnvStore* test_store = g_test_store.load();
  return test_store != nullptr ? *test_store : *board_store;
}

void SetEnvStoreForTest(EnvStore* store) {
  g_test_store = store;
}

}  // namespace hwkit
