// The device key of the environment store. Its value is never logged.
#include <unistd.h>

#include <strings.h>

#include "board/env_seam.h"
#include "hwkit/hwkit_factory.h"
#include "logsink.h"

namespace hwkit {
namespace {

// The variable, read up to 5 times 50 ms apart until it is neither empty nor
// "null" in any letter case.
bool ReadKey(const char* name, char* out, int size) {
  constexpr int kTries = 5;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    out[0] = '\0';
    if (Env().Get(name, out, size) == 0 && out[0] != '\0' && strcasecmp(out, "null") != 0) {
      return true;
    }
    if (attempt + 1 < kTries) usleep(50 * 1000);
  }
  out[0] = '\0';
  return false;
}

}  // namespace
}  // namespace hwkit

using namespace hwkit;

extern "C" {

int hwkit_get_dev_key(char* out, int size) {
  if (out == nullptr || size <= 0) {
    rl_log_err("hwkit_get_dev_key failed, key buffer is NULL.");
    return -1;
  }
  if (ReadKey("key", out, size) || ReadKey("Authcode", out, size)) {
    rl_log_info("hwkit_get_dev_key success");
    return 0;
  }
  rl_log_err("hwkit_get_dev_key failed!!!");
  return -1;
}

int hwkit_set_dev_key(const char* key) {
  if (key == nullptr) return -1;
  return Env().Set("Authcode", key);
}

}  // extern "C"
