// The environment lock: the keyed semaphore 0xB037 that makes every
// environment operation exclusive across the system.
//
// The semaphore is taken without undo, so a holder killed inside an operation
// leaves it taken. A waiter therefore waits in slices; after each slice it
// looks at the holder (the last process that operated on the semaphore) and
// takes the lock over when that process is gone, or when the lock has been
// held longer than any operation lasts. Take-overs are serialised by a file
// lock, which the kernel releases with its holder.
#ifndef HWKIT_ENV_ENV_LOCK_H_
#define HWKIT_ENV_ENV_LOCK_H_

#include <chrono>

namespace hwkit::env {

inline constexpr int kEnvLockKey = 0xB037;

struct EnvLockLimits {
  // How long a waiter sleeps on the semaphore before it looks at the holder.
  std::chrono::milliseconds slice{100};
  // A hold longer than this is taken as abandoned even when its process
  // still exists (its pid may have been reused). Every time limit of the
  // operations together stays well below it.
  std::chrono::seconds longest_hold{120};
};

class EnvLock {
 public:
  explicit EnvLock(int key = kEnvLockKey, EnvLockLimits limits = {});
  ~EnvLock();
  EnvLock(const EnvLock&) = delete;
  EnvLock& operator=(const EnvLock&) = delete;

  // False when the semaphore cannot be found or created (logged).
  bool held() const { return held_; }

 private:
  int key_;
  bool held_ = false;
};

}  // namespace hwkit::env

#endif  // HWKIT_ENV_ENV_LOCK_H_
