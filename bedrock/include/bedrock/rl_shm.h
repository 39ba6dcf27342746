/* System V shared memory found by an integer key. */
#ifndef BEDROCK_RL_SHM_H_
#define BEDROCK_RL_SHM_H_

#include <stddef.h>

#include "rl_export.h"

RL_BEGIN_DECLS

/* Attaches the segment with this key. When there is none and create is not
 * 0, a segment of size bytes is created with permissions 0666 and attached,
 * and *created is set to 1 (created, when not NULL, is 0 otherwise).
 * Returns the address; (void*)-1, the C library's failure value, when
 * attaching fails; NULL when the segment is missing and may not be created
 * or cannot be found or created (key 0 never names a segment). */
RL_EXPORT void* rl_shm_get(int key, size_t size, int create, int* created);

/* Detaches the segment at address; it stays until removed by other means.
 * The result of shmdt(2). */
RL_EXPORT int rl_shm_delete(const void* address);

RL_END_DECLS

#endif /* BEDROCK_RL_SHM_H_ */
