// The signal set-up of a running command. SIGINT and SIGQUIT are ignored by
// the whole process while any thread waits for a command: the first runner to
// start saves the program's dispositions and the last one to end puts them
// back, so concurrent runners never restore each other's SIG_IGN. SIGCHLD is
// blocked in the waiting thread only.
#ifndef BEDROCK_RUNNER_RUNNER_SIGNALS_H_
#define BEDROCK_RUNNER_RUNNER_SIGNALS_H_

#include <signal.h>

#include "child_spawn.h"

namespace bedrock {

// Identifiers of the failing steps, as logged.
enum RunnerSignalStep {
  kIgnoreInterruptStep = 391,
  kIgnoreQuitStep = 396,
  kBlockChildStep = 404,
  kRestoreInterruptStep = 459,
  kRestoreQuitStep = 464,
  kRestoreMaskStep = 469,
};

// Stores the program's own dispositions in *saved and the calling thread's
// mask in *mask. 0, or the failing step with errno set (nothing is left
// changed then).
int EnterRunnerSignals(SavedDispositions* saved, sigset_t* mask);

// Ends what EnterRunnerSignals began. 0, or the first failing step with errno
// set.
int LeaveRunnerSignals(const sigset_t& mask);

}  // namespace bedrock

#endif  // BEDROCK_RUNNER_RUNNER_SIGNALS_H_
