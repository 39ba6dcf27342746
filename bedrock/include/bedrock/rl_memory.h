/* Memory wrappers: each is exactly the C library function of the same name
 * without "rl_" (rl_bzero sets the bytes to 0). */
#ifndef BEDROCK_RL_MEMORY_H_
#define BEDROCK_RL_MEMORY_H_

#include <stddef.h>

#include "rl_export.h"

RL_BEGIN_DECLS

RL_EXPORT void* rl_malloc(size_t size);
RL_EXPORT void* rl_calloc(size_t count, size_t size);
RL_EXPORT void* rl_realloc(void* ptr, size_t size);
RL_EXPORT void rl_free(void* ptr);
RL_EXPORT void rl_bzero(void* buf, size_t len);
RL_EXPORT void* rl_memset(void* buf, int value, size_t len);
RL_EXPORT void* rl_memcpy(void* dst, const void* src, size_t len);
RL_EXPORT void* rl_memmove(void* dst, const void* src, size_t len);
RL_EXPORT int rl_memcmp(const void* a, const void* b, size_t len);
RL_EXPORT void* rl_memchr(const void* buf, int ch, size_t len);

RL_END_DECLS

#endif /* BEDROCK_RL_MEMORY_H_ */
