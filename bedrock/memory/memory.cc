// Memory wrappers: the C library functions under the library's names.
#include "bedrock/rl_memory.h"

#include <cstdlib>
#include <cstring>

extern "C" {

void* rl_malloc(size_t size) {
  return malloc(size);
}
// Count and size go to calloc separately so that it can refuse a product that overflows;
// multiplying them here would hide that.
void* rl_calloc(size_t count, size_t size) {
  return calloc(count, size);
}
// When realloc fails it returns NULL and the old block stays allocated, so keep ptr until the
// result is checked.
void* rl_realloc(void* ptr, size_t size) {
  return realloc(ptr, size);
}
void rl_free(void* ptr) {
  free(ptr);
}
void rl_bzero(void* buf, size_t len) {
  memset(buf, 0, len);
}
void* rl_memset(void* buf, int value, size_t len) {
  return memset(buf, value, len);
}
void* rl_memcpy(void* dst, const void* src, size_t len) {
  return memcpy(dst, src, len);
}
void* rl_memmove(void* dst, const void* src, size_t len) {
  return memmove(dst, src, len);
}
int rl_memcmp(const void* a, const void* b, size_t len) {
  return memcmp(a, b, len);
}
// In C++ memchr on a const buffer returns a const pointer, hence the cast.
void* rl_memchr(const void* buf, int ch, size_t len) {
  return const_cast<void*>(memchr(buf, ch, len));
}

}  // extern "C"
