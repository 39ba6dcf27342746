// Copying into buffers of known size: never past the size, always terminated,
// truncation silent.
#include <cstring>

#include "bedrock/rl_string.h"

namespace {

// Copies at most max_len bytes of src to dst and terminates; dst and src may
// overlap.
void CopyTerminated(char* dst, const char* src, size_t max_len) {
  size_t length = strnlen(src, max_len);
  memmove(dst, src, length);
  dst[length] = '\0';
}

}  // namespace

extern "C" {

int rl_strcpy_s(char* dst, int size, const char* src) {
  if (dst == nullptr || src == nullptr || size < 1) return -1;
  CopyTerminated(dst, src, static_cast<size_t>(size) - 1);
  return 0;
}

int rl_strcat_s(char* dst, int size, const char* src) {
  if (dst == nullptr || src == nullptr || size < 1) return -1;
  size_t used = strnlen(dst, static_cast<size_t>(size));
  if (used == static_cast<size_t>(size)) return -1;
  CopyTerminated(dst + used, src, static_cast<size_t>(size) - used - 1);
  return 0;
}

char* rl_strleft(char* dst, const char* src, int n) {
  if (dst == nullptr || src == nullptr || n < 0) return nullptr;
  CopyTerminated(dst, src, static_cast<size_t>(n));
  return dst;
}

}  // extern "C"
