// Events: a condition variable and its mutex. Not latching: a signal that
// arrives while nobody waits is lost.
#include <cstdlib>

#include "bedrock/rl_sync.h"

extern "C" {

rl_event_t* rl_event_create(void) {
  auto* event = static_cast<rl_event_t*>(malloc(sizeof(rl_event_t)));
  auto* cond = static_cast<pthread_cond_t*>(malloc(sizeof(pthread_cond_t)));
  auto* mutex = static_cast<pthread_mutex_t*>(malloc(sizeof(pthread_mutex_t)));
  bool cond_ready = cond != nullptr && pthread_cond_init(cond, nullptr) == 0;
  bool mutex_ready = mutex != nullptr && pthread_mutex_init(mutex, nullptr) == 0;
  if (event != nullptr && cond_ready && mutex_ready) {
    event->cond = cond;
    event->mutex = mutex;
    return event;
  }
  if (cond_ready) pthread_cond_destroy(cond);
  if (mutex_ready) pthread_mutex_destroy(mutex);
  free(mutex);
  free(cond);
  free(event);
  return nullptr;
}

int rl_event_destory(rl_event_t* event) {
  if (event == nullptr) return -1;
  pthread_cond_destroy(event->cond);
  pthread_mutex_destroy(event->mutex);
  free(event->cond);
  free(event->mutex);
  free(event);
  return 0;
}

int rl_event_set(rl_event_t* event) {
  if (event == nullptr) return -1;
  pthread_mutex_lock(event->mutex);
  pthread_cond_signal(event->cond);
  pthread_mutex_unlock(event->mutex);
  return 0;
}

int rl_event_wait(rl_event_t* event) {
  if (event == nullptr) return -1;
  pthread_mutex_lock(event->mutex);
  pthread_cond_wait(event->cond, event->mutex);
  pthread_mutex_unlock(event->mutex);
  return 0;
}

int rl_event_reset(rl_event_t* event) {
  if (event == nullptr) return -1;
  // Initialising the condition again while a thread waits on it would be
  // undefined; with no latched signal there is nothing else to clear.
  pthread_mutex_lock(event->mutex);
  pthread_mutex_unlock(event->mutex);
  return 0;
}

}  // extern "C"
