/*
 * Keeps one process-wide count of running commands, with the saved dispositions beside it under
 * the same mutex. Entering changes the dispositions when the count leaves 0, and leaving restores
 * them when it returns to 0. Each successful EnterRunnerSignals needs one LeaveRunnerSignals on
 * the same thread, because the signal mask belongs to the thread; a failed one needs none.
 */
#include "runner_signals.h"

#include <pthread.h>

#include <cerrno>
#include <mutex>

namespace bedrock {

namespace {

struct SharedDispositions {
  std::mutex mutex;
  // While this is 0, the next runner to enter overwrites saved.
  int runners = 0;
  SavedDispositions saved = {};
};

SharedDispositions& Shared() {
  // Never deleted, so a thread still running a command during program exit finds a live mutex.
  static SharedDispositions* const shared = new SharedDispositions;
  return *shared;
}

struct sigaction IgnoreAction() {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_IGN;
  return action;
}

// Drops one runner; the last one restores the program's dispositions.
int ReleaseDispositions() {
  SharedDispositions& shared = Shared();
  // Held through the restore, so no new runner can save SIG_IGN as the program's own disposition
  // in between.
  std::lock_guard<std::mutex> lock(shared.mutex);
  if (--shared.runners > 0) return 0;
  if (sigaction(SIGINT, &shared.saved.interrupt, nullptr) != 0) return kRestoreInterruptStep;
  if (sigaction(SIGQUIT, &shared.saved.quit, nullptr) != 0) return kRestoreQuitStep;
  return 0;
}

}  // namespace

int EnterRunnerSignals(SavedDispositions* saved, sigset_t* mask) {
  SharedDispositions& shared = Shared();
  {
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.runners == 0) {
      const struct sigaction ignore = IgnoreAction();
      if (sigaction(SIGINT, &ignore, &shared.saved.interrupt) != 0) return kIgnoreInterruptStep;
      if (sigaction(SIGQUIT, &ignore, &shared.saved.quit) != 0) {
        // The undoing sigaction may change errno, and the caller needs the error of the SIGQUIT
        // step.
        int error = errno;
        sigaction(SIGINT, &shared.saved.interrupt, nullptr);
        errno = error;
        return kIgnoreQuitStep;
      }
    }
    // Counted only after both signals are ignored; a failure above leaves the count at 0 for the
    // next runner to try again.
    ++shared.runners;
    *saved = shared.saved;
  }
  sigset_t child;
  sigemptyset(&child);
  sigaddset(&child, SIGCHLD);
  // Returns the error number rather than setting errno, hence the copy into errno below.
  int error = pthread_sigmask(SIG_BLOCK, &child, mask);
  if (error != 0) {
    ReleaseDispositions();
    errno = error;
    return kBlockChildStep;
  }
  return 0;
}

int LeaveRunnerSignals(const sigset_t& mask) {
  int step = ReleaseDispositions();
  int error = step != 0 ? errno : 0;
  // Done even when the release failed, so the thread gets its mask back; the earlier error is the
  // one reported.
  int mask_error = pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  if (step == 0 && mask_error != 0) {
    step = kRestoreMaskStep;
    error = mask_error;
  }
  if (step != 0) errno = error;
  return step;
}

}  // namespace bedrock
