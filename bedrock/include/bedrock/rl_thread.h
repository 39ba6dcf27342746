/* Threads, process and thread ids, sleeping and the pseudo-random generator. */
#ifndef BEDROCK_RL_THREAD_H_
#define BEDROCK_RL_THREAD_H_

#include <pthread.h>

#include "rl_export.h"

RL_BEGIN_DECLS

typedef void* (*rl_thread_start_t)(void* arg);

/* Starts start(arg) on a new thread with default attributes. The thread is
 * joinable when its id is stored in *thread_out; with thread_out NULL nobody
 * could join it, so it is detached. Returns 0 or an error number (EINVAL for a
 * NULL start). */
RL_EXPORT int rl_pthread_create(pthread_t* thread_out, rl_thread_start_t start, void* arg);

/* Exactly the POSIX thread functions. */
RL_EXPORT int rl_pthread_join(pthread_t thread, void** result_out);
RL_EXPORT pthread_t rl_pthread_self(void);
RL_EXPORT void rl_pthread_exit(void* result) __attribute__((noreturn));

/* The kernel thread id of the calling thread; the two are the same. */
RL_EXPORT int rl_gettid(void);
RL_EXPORT int rl_thread_gettid(void);

RL_EXPORT int rl_getpid(void);

/* sleep(3). */
RL_EXPORT unsigned int rl_sleep(unsigned int seconds);

/* srand(3) and rand(3). */
RL_EXPORT void rl_srand(unsigned int seed);
RL_EXPORT int rl_rand(void);

RL_END_DECLS

#endif /* BEDROCK_RL_THREAD_H_ */
