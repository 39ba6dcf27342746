// Holds a mutex handle for the life of a scope.
#ifndef BEDROCK_QUEUE_HANDLE_LOCK_H_
#define BEDROCK_QUEUE_HANDLE_LOCK_H_

#include "bedrock/rl_sync.h"

namespace bedrock {

class HandleLock {
 public:
  explicit HandleLock(rl_mutex_t* mutex) : mutex_(mutex) { rl_mutex_lock(mutex_); }
  ~HandleLock() { rl_mutex_unlock(mutex_); }
  HandleLock(const HandleLock&) = delete;
  HandleLock& operator=(const HandleLock&) = delete;

 private:
  rl_mutex_t* mutex_;
};

}  // namespace bedrock

#endif  // BEDROCK_QUEUE_HANDLE_LOCK_H_
