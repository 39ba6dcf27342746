/* Process-local locks: mutexes, events and binary semaphores. Every function
 * returns its failure value (NULL or -1) for a NULL handle. */
#ifndef BEDROCK_RL_SYNC_H_
#define BEDROCK_RL_SYNC_H_

#include <pthread.h>
#include <semaphore.h>
#include <time.h>

#include "rl_export.h"

RL_BEGIN_DECLS

/* A heap cell pointing to a heap-allocated mutex (default attributes, not
 * recursive). */
typedef struct rl_mutex {
  pthread_mutex_t* mutex;
} rl_mutex_t;

/* A condition variable and the mutex that guards it. An event does not
 * latch: a signal that arrives while nobody waits is lost. */
typedef struct rl_event {
  pthread_cond_t* cond;
  pthread_mutex_t* mutex;
} rl_event_t;

/* A heap cell pointing to an unnamed semaphore private to the process. */
typedef struct rl_binary_sem {
  sem_t* sem;
} rl_binary_sem_t;

/* NULL when an allocation fails (nothing is leaked). */
RL_EXPORT rl_mutex_t* rl_mutex_create(void);
/* Destroys the mutex and frees the handle; 0. */
RL_EXPORT int rl_mutex_destory(rl_mutex_t* handle);
/* 0. */
RL_EXPORT int rl_mutex_lock(rl_mutex_t* handle);
RL_EXPORT int rl_mutex_unlock(rl_mutex_t* handle);

/* NULL when an allocation fails (nothing is leaked). */
RL_EXPORT rl_event_t* rl_event_create(void);
/* Destroys both objects and frees the event; 0. */
RL_EXPORT int rl_event_destory(rl_event_t* event);
/* Wakes one waiter, if any; 0. */
RL_EXPORT int rl_event_set(rl_event_t* event);
/* Waits once for a signal (a spurious wake-up also returns); 0. */
RL_EXPORT int rl_event_wait(rl_event_t* event);
/* An event holds no pending signal, so this only synchronises with a set in
 * progress; 0. */
RL_EXPORT int rl_event_reset(rl_event_t* event);

/* A semaphore of value 0, or NULL (nothing is leaked). */
RL_EXPORT rl_binary_sem_t* rl_binary_sem_create(void);
/* Destroys the semaphore and frees the handle; the result of the destroy. */
RL_EXPORT int rl_binary_sem_destory(rl_binary_sem_t* handle);
/* Waits until the value can be decremented (a signal does not end the wait);
 * 0 on success, -1 with errno set. */
RL_EXPORT int rl_binary_sem_wait(rl_binary_sem_t* handle);
/* Decrements without waiting: -1 with errno EAGAIN when the value is 0. */
RL_EXPORT int rl_binary_sem_trywait(rl_binary_sem_t* handle);
/* As rl_binary_sem_wait until the absolute deadline on the real-time clock:
 * -1 with errno ETIMEDOUT when it passes. */
RL_EXPORT int rl_binary_sem_timedwait(rl_binary_sem_t* handle, const struct timespec* deadline);
/* Increments; the result of the post. */
RL_EXPORT int rl_binary_sem_post(rl_binary_sem_t* handle);

RL_END_DECLS

#endif /* BEDROCK_RL_SYNC_H_ */
