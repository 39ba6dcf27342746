#include "builtin_key.h"

#include <cstring>

#include "bedrock/rl_string.h"
#include "confstore.h"
#include "hwkit/hwkit_factory.h"
#include "logsink.h"

namespace hwkit {
namespace {

// The shipped key is put together at run time from three pieces, so that it
// stands in no single string of the library.
std::string ShippedKey() {
  static const char kFirst[] = "Rk4";
  static const char kSecond[] = "x9T";
  static const char kThird[] = "m2Qz";
  return std::string(kFirst) + kSecond + kThird;
}

// Piece `index` (0..2) of the key in force, kept per thread for the caller.
const char* Piece(int index) {
  static const size_t kOffsets[] = {0, 3, 6};
  static const size_t kLengths[] = {3, 3, 4};
  thread_local char pieces[3][8];
  const std::string key = BuiltinKey();
  rl_strcpy_s(pieces[index], static_cast<int>(sizeof pieces[index]),
              key.substr(kOffsets[index], kLengths[index]).c_str());
  return pieces[index];
}

}  // namespace

std::string KeyInForce(const std::string& setting) {
  if (setting.size() == HWKIT_BUILTIN_KEY_LEN) return setting;
  if (!setting.empty()) {
    rl_log_warn("built-in key setting %d/%d is not %d characters; the shipped key is used",
                kBuiltinKeyConfigId, kBuiltinKeyKeyId, HWKIT_BUILTIN_KEY_LEN);
  }
  return ShippedKey();
}

std::string BuiltinKey() {
  char setting[64] = {};
  cfg_get_string(kBuiltinKeyConfigId, kBuiltinKeyKeyId, setting, sizeof setting, "");
  const std::string key = KeyInForce(setting);
  memset(setting, 0, sizeof setting);
  return key;
}

}  // namespace hwkit

using namespace hwkit;

extern "C" {

int hwkit_get_builtin_key(char* out, int size) {
  if (out == nullptr || size <= 0) return -1;
  const std::string key = std::string(getstring1()) + getstring2() + getstring3();
  rl_strcpy_s(out, size, key.c_str());
  return 0;
}

const char* getstring1(void) {
  return Piece(0);
}
const char* getstring2(void) {
  return Piece(1);
}
const char* getstring3(void) {
  return Piece(2);
}

}  // extern "C"
