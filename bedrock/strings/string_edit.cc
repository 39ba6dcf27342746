// Editing strings in place: trimming, removing separators, replacing and
// splitting.
#include <cstring>

#include "bedrock/rl_string.h"

namespace {

bool IsSpaceOrTab(char ch) {
  return ch == ' ' || ch == '\t';
}

}  // namespace

extern "C" {

// Trims in place and returns str itself, so a pointer to an allocated block stays valid for
// freeing.
char* rl_strtrim(char* str) {
  if (str == nullptr) return nullptr;
  const char* first = str;
  while (IsSpaceOrTab(*first)) ++first;
  const char* end = first + strlen(first);
  while (end > first && IsSpaceOrTab(end[-1])) --end;
  // For "  a b\t " first stands at offset 2 and end at 5, so three bytes are kept.
  size_t kept = static_cast<size_t>(end - first);
  // Source and target overlap when leading blanks are dropped, hence memmove.
  memmove(str, first, kept);
  str[kept] = '\0';
  return str;
}

int rl_strim_colon(char* str) {
  if (str == nullptr) return -1;
  // out never gets ahead of in, so each write lands on a byte already read.
  char* out = str;
  for (const char* in = str; *in != '\0'; ++in) {
    if (*in != ':' && *in != '-') *out++ = *in;
  }
  *out = '\0';
  return 0;
}

// Each pass builds the text in dst and copies it back to str, so both need room for the longest
// intermediate text and its terminator. They may be the same buffer.
char* rl_str_replace(char* dst, char* str, const char* pattern, const char* replacement) {
  if (dst == nullptr || str == nullptr || pattern == nullptr || replacement == nullptr) {
    return nullptr;
  }
  // An empty pattern, or one the replacement brings back, would match forever.
  if (pattern[0] == '\0' || strstr(replacement, pattern) != nullptr) return nullptr;
  size_t pattern_len = strlen(pattern);
  size_t replacement_len = strlen(replacement);
  for (char* hit = strstr(str, pattern); hit != nullptr; hit = strstr(str, pattern)) {
    size_t before = static_cast<size_t>(hit - str);
    const char* after = hit + pattern_len;
    size_t total = before + replacement_len + strlen(after);
    memmove(dst, str, before);
    // The tail moves first: with dst equal to str, a longer replacement would otherwise overwrite
    // it.
    memmove(dst + before + replacement_len, after, total - before - replacement_len + 1);
    memcpy(dst + before, replacement, replacement_len);
    memmove(str, dst, total + 1);
  }
  memmove(dst, str, strlen(str) + 1);
  return dst;
}

// The tokens point into str, where strtok_r writes terminators. The caller provides a slot in out
// for each token.
int rl_split(char** out, char* str, const char* delimiters) {
  if (out == nullptr || str == nullptr || delimiters == nullptr) return -1;
  int count = 0;
  char* rest = nullptr;
  for (char* token = strtok_r(str, delimiters, &rest); token != nullptr;
       token = strtok_r(nullptr, delimiters, &rest)) {
    out[count++] = token;
  }
  return count;
}

}  // extern "C"
