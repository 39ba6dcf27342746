// Threads, ids, sleeping and the pseudo-random generator.
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "bedrock/rl_thread.h"

extern "C" {

int rl_pthread_create(pthread_t* thread_out, rl_thread_start_t start, void* arg) {
  if (start == nullptr) return EINVAL;
  pthread_t thread;
  int result = pthread_create(&thread, nullptr, start, arg);
  if (result != 0) return result;
  if (thread_out != nullptr) {
    *thread_out = thread;
  } else {
    // Nobody can join a thread whose id is dropped; detached, it frees its
    // stack when it ends.
    pthread_detach(thread);
  }
  return 0;
}

int rl_pthread_join(pthread_t thread, void** result_out) {
  return pthread_join(thread, result_out);
}
pthread_t rl_pthread_self(void) {
  return pthread_self();
}
void rl_pthread_exit(void* result) {
  pthread_exit(result);
}

int rl_gettid(void) {
  return static_cast<int>(syscall(SYS_gettid));
}
int rl_thread_gettid(void) {
  return rl_gettid();
}
int rl_getpid(void) {
  return static_cast<int>(getpid());
}

unsigned int rl_sleep(unsigned int seconds) {
  return sleep(seconds);
}

void rl_srand(unsigned int seed) {
  srand(seed);
}
int rl_rand(void) {
  return rand();
}

}  // extern "C"
