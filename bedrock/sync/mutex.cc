// Mutex handles: a heap cell pointing to a heap-allocated default mutex.
#include <cstdlib>

#include "bedrock/rl_sync.h"

extern "C" {

rl_mutex_t* rl_mutex_create(void) {
  auto* handle = static_cast<rl_mutex_t*>(malloc(sizeof(rl_mutex_t)));
  auto* mutex = static_cast<pthread_mutex_t*>(malloc(sizeof(pthread_mutex_t)));
  // The init runs only once both allocations have succeeded. A failure at any of the three steps
  // ends here, and free ignores null, so whichever block was obtained is released.
  if (handle == nullptr || mutex == nullptr || pthread_mutex_init(mutex, nullptr) != 0) {
    free(mutex);
    free(handle);
    return nullptr;
  }
  handle->mutex = mutex;
  return handle;
}

// Frees the inner mutex before the handle that points to it. No thread may hold the mutex or use
// the handle by then.
int rl_mutex_destory(rl_mutex_t* handle) {
  if (handle == nullptr) return -1;
  pthread_mutex_destroy(handle->mutex);
  free(handle->mutex);
  free(handle);
  return 0;
}

int rl_mutex_lock(rl_mutex_t* handle) {
  if (handle == nullptr) return -1;
  pthread_mutex_lock(handle->mutex);
  return 0;
}

int rl_mutex_unlock(rl_mutex_t* handle) {
  if (handle == nullptr) return -1;
  pthread_mutex_unlock(handle->mutex);
  return 0;
}

}  // extern "C"
