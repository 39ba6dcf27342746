/* Keyed semaphores: binary locks shared by all processes that use the same
 * System V IPC key. Each is a set of one semaphore, created when missing with
 * permissions 0666 and the value 1. No operation uses the undo flag, so a lock
 * held by a process that dies stays held until someone unlocks it. */
#ifndef BEDROCK_RL_KEYED_SEM_H_
#define BEDROCK_RL_KEYED_SEM_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* 1 when the semaphore exists (its value left alone) or was created with the
 * value 1; -1 when creating or setting it fails. */
RL_EXPORT int rl_sem_create(int key);

/* 1 when no semaphore has this key; else the result of removing it (0). */
RL_EXPORT int rl_sem_destory(int key);

/* Finds or creates the semaphore and takes it, waiting as long as it takes
 * (a signal does not end the wait). 0 on success, -1 on failure. */
RL_EXPORT int rl_sem_lock(int key);

/* As rl_sem_lock without waiting: 0 when taken, -1 when already held or on
 * failure. */
RL_EXPORT int rl_sem_trylock(int key);

/* Takes the semaphore without waiting (result ignored), then gives it back:
 * the value is 1 after the unlock whether the lock was held or not, so
 * unlocking twice in a row never lets two holders in. 0 when giving back
 * succeeds, -1 when no semaphore has this key or it fails. */
RL_EXPORT int rl_sem_unlock(int key);

RL_END_DECLS

#endif /* BEDROCK_RL_KEYED_SEM_H_ */
