// Searching in strings and byte buffers.
#include <strings.h>
#include <cstring>

#include "bedrock/rl_string.h"

extern "C" {

char* rl_strstr(const char* str, const char* pattern) {
  if (str == nullptr || pattern == nullptr) return nullptr;
  return const_cast<char*>(strstr(str, pattern));
}

char* rl_strchr(const char* str, int ch) {
  if (str == nullptr) return nullptr;
  // Just the low byte of ch counts, so 0x12F finds '/'. A low byte of 0 finds the terminator.
  return const_cast<char*>(strchr(str, ch & 0xFF));
}

char* rl_strrchr(const char* str, int ch) {
  if (str == nullptr) return nullptr;
  return const_cast<char*>(strrchr(str, ch & 0xFF));
}

char* rl_strcasestr(const char* haystack, const char* needle) {
  if (haystack == nullptr || needle == nullptr) return nullptr;
  size_t needle_len = strlen(needle);
  // Comparing before the end test lets an empty needle match even in an empty haystack.
  for (const char* at = haystack;; ++at) {
    if (strncasecmp(at, needle, needle_len) == 0) return const_cast<char*>(at);
    if (*at == '\0') return nullptr;
  }
}

int rl_memrstr(const void* buf, int len, const void* pattern, int plen) {
  // These checks also keep the first offset below from being negative.
  if (buf == nullptr || pattern == nullptr || plen < 1 || len < plen) return -1;
  const char* bytes = static_cast<const char*>(buf);
  // Goes backwards from the last offset where the pattern fits, so the first match is the last
  // occurrence. With len 6 and plen 2 it starts at 4.
  for (int offset = len - plen; offset >= 0; --offset) {
    if (memcmp(bytes + offset, pattern, static_cast<size_t>(plen)) == 0) return offset;
  }
  return -1;
}

}  // extern "C"
