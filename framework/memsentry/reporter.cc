// Creating, finding and releasing the process's reporter.
#include <cstdlib>
#include <mutex>

#include "logsink.h"
#include "reporter_state.h"

namespace {

struct ProcessReporter {
  std::mutex mutex;
  rlmemsentry_t* reporter = nullptr;
};

// Never destroyed, so a thread still reporting during exit finds it intact.
ProcessReporter& Process() {
  // The language runs this initialisation once even when several threads arrive together. The
  // object is reached through a pointer that is never deleted, so no destructor runs at exit.
  static ProcessReporter* const process = new ProcessReporter;
  return *process;
}

}  // namespace

extern "C" {

rlmemsentry_t* rlmemsentry_create(void) {
  // calloc supplies the starting values: level 0, pid and bus id 0, and loop counters at zero.
  auto* reporter = static_cast<rlmemsentry_t*>(calloc(1, sizeof(rlmemsentry_t)));
  auto* state = static_cast<rlmemsentry_state*>(calloc(1, sizeof(rlmemsentry_state)));
  // The mutex is created only if both allocations succeeded, so one null check covers all three
  // failures. The clean-up can free both pointers because free ignores null.
  rl_mutex_t* mutex = reporter != nullptr && state != nullptr ? rl_mutex_create() : nullptr;
  if (mutex == nullptr) {
    rl_log_err("%s malloc failed!", "rlmemsentry_create");
    free(state);
    free(reporter);
    return nullptr;
  }
  state->mutex = mutex;
  reporter->state = state;
  memsentry::FillSlots(reporter);
  return reporter;
}

rlmemsentry_t* rlmemsentry_get(void) {
  ProcessReporter& process = Process();
  std::lock_guard<std::mutex> lock(process.mutex);
  // Creating under the lock gives threads that race on the first call the same reporter. A failed
  // creation leaves the pointer null, so the next call tries again.
  if (process.reporter == nullptr) process.reporter = rlmemsentry_create();
  return process.reporter;
}

void rlmemsentry_release(rlmemsentry_t* reporter) {
  if (reporter == nullptr) return;
  {
    ProcessReporter& process = Process();
    std::lock_guard<std::mutex> lock(process.mutex);
    // The shared pointer is cleared before the memory is freed, so rlmemsentry_get can't hand out
    // a released reporter. A reporter made directly with rlmemsentry_create leaves it alone.
    // Callers must be done with their own copies of the pointer.
    if (process.reporter == reporter) process.reporter = nullptr;
  }
  rlmemsentry_state* state = reporter->state;
  rl_mutex_lock(state->mutex);
  const int pid = state->pid;
  rl_mutex_unlock(state->mutex);
  rl_log_err("[pid]:%d, process stop", pid);
  rl_mutex_destory(state->mutex);
  free(state);
  free(reporter);
}

}  // extern "C"
