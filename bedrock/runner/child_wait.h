// Waiting for one particular child of a command runner. Only that child is
// ever reaped, so no runner takes another caller's child.
#ifndef BEDROCK_RUNNER_CHILD_WAIT_H_
#define BEDROCK_RUNNER_CHILD_WAIT_H_

#include <sys/types.h>

#include <chrono>

namespace bedrock {

enum class ChildEnd { kEnded, kTimedOut, kWaitFailed };

// Waits until the child ends (its wait status in *status) or, when limit is
// above zero, until limit has passed. kWaitFailed when waiting fails for any
// reason other than an interrupted call.
ChildEnd WaitForChild(pid_t pid, std::chrono::milliseconds limit, int* status);

// Kills the child's whole process group (the child itself when the group
// cannot be signalled) and reaps the child once a kill succeeded.
void KillChildGroup(pid_t pid);

// Reaps the child, waiting as long as it runs; false when waiting fails.
bool ReapChild(pid_t pid, int* status);

}  // namespace bedrock

#endif  // BEDROCK_RUNNER_CHILD_WAIT_H_
