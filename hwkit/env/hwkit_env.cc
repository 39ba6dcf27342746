// The environment store's exported functions.
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>

#include "bedrock/rl_string.h"
#include "env_store.h"
#include "hwkit/hwkit_env.h"
#include "logsink.h"

namespace {

constexpr int kTries = 5;
constexpr useconds_t kTryPause = 50 * 1000;

// "CheckFactory" as read by this process: -1 until the first successful read.
std::atomic<int> g_check_factory{-1};

// Calls read up to five times and stops at the first 0. The pause comes before each try but the
// first, so total failure costs four pauses, 200 ms.
template <typename Read>
int Try(Read read) {
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (attempt > 0) usleep(kTryPause);
    if (read() == 0) return 0;
  }
  return -1;
}

}  // namespace

extern "C" {

int hwkit_get_value_from_env(const char* name, char* val, int size) {
  // No C++ exception, such as a failed allocation, may leave a C function, so it becomes -1 here.
  try {
    return hwkit::env::GetValue(name, val, size);
  } catch (...) {
    return -1;
  }
}

int hwkit_set_value_to_env(const char* name, const char* value) {
  try {
    return hwkit::env::SetValue(name, value);
  } catch (...) {
    return -1;
  }
}

int hwkit_write_env_info(const hwkit_env_entry_t* entries, int count) {
  try {
    return hwkit::env::WriteBatch(entries, count);
  } catch (...) {
    return -1;
  }
}

int hwkit_get_mac(char* mac, int size) {
  if (mac == nullptr) {
    rl_log_err("hwkit_get_mac failed, mac buffer is NULL.");
    return -1;
  }
  return Try([&] { return hwkit_get_value_from_env("HWA_0", mac, size); });
}

int hwkit_get_check_factory(char* val, int size) {
  rl_log_info("hwkit_get_check_factory:start");
  if (val == nullptr || size < 1) return -1;
  int cached = g_check_factory.load();
  // Only a successful read fills the cache. After five failures the caller still gets "0" and a
  // result of 0, and the next call tries the store again.
  if (cached < 0) {
    char read[8];
    if (Try([&] { return hwkit_get_value_from_env("CheckFactory", read, sizeof read); }) == 0) {
      // Anything but exactly "1" counts as 0.
      cached = strcmp(read, "1") == 0 ? 1 : 0;
      g_check_factory.store(cached);
    }
  }
  rl_strcpy_s(val, size, cached == 1 ? "1" : "0");
  return 0;
}

int hwkit_set_check_factory(int value) {
  const int result = hwkit_set_value_to_env("CheckFactory", std::to_string(value).c_str());
  // The cache is reset even when the write failed, so the next get reads the stored state instead
  // of assuming that the new value arrived.
  g_check_factory.store(-1);
  return result;
}

int hwkit_get_RFKeyid_env(const char* prefix,
                          char keyids[HWKIT_RFKEYID_COUNT][HWKIT_RFKEYID_SIZE]) {
  try {
    return hwkit::env::GetRfKeyIds(prefix, keyids);
  } catch (...) {
    return -1;
  }
}

int hwkit_set_RFKeyid_env(const char* name, const char* value) {
  return hwkit_set_value_to_env(name, value);
}

}  // extern "C"
