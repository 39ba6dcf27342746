// String wrappers: the C library functions under the library's names, and the
// null-safe number conversions.
#include <strings.h>
#include <cstdlib>
#include <cstring>

#include "bedrock/rl_string.h"

extern "C" {

// The copy, compare and length wrappers pass their pointers straight on, so null is not allowed
// there; dst needs room for the text and its terminator.
char* rl_strcpy(char* dst, const char* src) {
  return strcpy(dst, src);
}
// Writes no terminator when src has n or more characters, and fills up with zeros when it is
// shorter.
char* rl_strncpy(char* dst, const char* src, size_t n) {
  return strncpy(dst, src, n);
}
char* rl_strcat(char* dst, const char* src) {
  return strcat(dst, src);
}
size_t rl_strlen(const char* str) {
  return strlen(str);
}
int rl_strcmp(const char* a, const char* b) {
  return strcmp(a, b);
}
int rl_strncmp(const char* a, const char* b, size_t n) {
  return strncmp(a, b, n);
}
int rl_strcasecmp(const char* a, const char* b) {
  return strcasecmp(a, b);
}
int rl_strncasecmp(const char* a, const char* b, size_t n) {
  return strncasecmp(a, b, n);
}

// Null gives 0, the same as text without a leading number.
int rl_atoi(const char* str) {
  return str == nullptr ? 0 : atoi(str);
}
double rl_atof(const char* str) {
  return str == nullptr ? 0.0 : atof(str);
}

}  // extern "C"
