// Binary semaphores: a heap cell pointing to an unnamed semaphore private to
// the process, starting at 0.
#include <cerrno>
#include <cstdlib>

#include "bedrock/rl_sync.h"

namespace {

// Reports failure as the sem_ functions do, with -1 and errno, so callers need a single check.
int InvalidHandle() {
  errno = EINVAL;
  return -1;
}

}  // namespace

extern "C" {

rl_binary_sem_t* rl_binary_sem_create(void) {
  auto* handle = static_cast<rl_binary_sem_t*>(malloc(sizeof(rl_binary_sem_t)));
  auto* sem = static_cast<sem_t*>(malloc(sizeof(sem_t)));
  // sem_init runs just when both allocations succeeded. free accepts null, so one cleanup path
  // covers each failure.
  if (handle == nullptr || sem == nullptr || sem_init(sem, 0, 0) != 0) {
    free(sem);
    free(handle);
    return nullptr;
  }
  handle->sem = sem;
  return handle;
}

// Both blocks are freed whatever sem_destroy returns, so the handle is gone even after an error.
// No thread may still be waiting on it.
int rl_binary_sem_destory(rl_binary_sem_t* handle) {
  if (handle == nullptr) return InvalidHandle();
  int result = sem_destroy(handle->sem);
  free(handle->sem);
  free(handle);
  return result;
}

int rl_binary_sem_wait(rl_binary_sem_t* handle) {
  if (handle == nullptr) return InvalidHandle();
  int result;
  // A signal handler can interrupt the wait with EINTR; waiting again keeps that from looking like
  // a post.
  do {
    result = sem_wait(handle->sem);
  } while (result != 0 && errno == EINTR);
  return result;
}

int rl_binary_sem_trywait(rl_binary_sem_t* handle) {
  if (handle == nullptr) return InvalidHandle();
  return sem_trywait(handle->sem);
}

int rl_binary_sem_timedwait(rl_binary_sem_t* handle, const struct timespec* deadline) {
  if (handle == nullptr || deadline == nullptr) return InvalidHandle();
  int result;
  // The deadline is an absolute CLOCK_REALTIME time, so retrying does not lengthen the wait.
  do {
    result = sem_timedwait(handle->sem, deadline);
  } while (result != 0 && errno == EINTR);
  return result;
}

int rl_binary_sem_post(rl_binary_sem_t* handle) {
  if (handle == nullptr) return InvalidHandle();
  return sem_post(handle->sem);
}

}  // extern "C"
