// The child is polled without blocking until its deadline, with pauses that
// grow from 1 ms to 25 ms: a short command is seen at once and a long one
// costs few wake-ups. Nothing relies on SIGCHLD, which the program may handle
// as it likes.
#include "child_wait.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace bedrock {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kFirstPause{1};
constexpr milliseconds kLongestPause{25};

}  // namespace

bool ReapChild(pid_t pid, int* status) {
  pid_t result;
  do {
    result = waitpid(pid, status, 0);
  } while (result < 0 && errno == EINTR);
  return result == pid;
}

ChildEnd WaitForChild(pid_t pid, milliseconds limit, int* status) {
  if (limit <= milliseconds::zero()) {
    return ReapChild(pid, status) ? ChildEnd::kEnded : ChildEnd::kWaitFailed;
  }
  const steady_clock::time_point deadline = steady_clock::now() + limit;
  milliseconds pause = kFirstPause;
  for (;;) {
    pid_t result = waitpid(pid, status, WNOHANG);
    if (result == pid) return ChildEnd::kEnded;
    if (result < 0 && errno != EINTR) return ChildEnd::kWaitFailed;
    const steady_clock::time_point now = steady_clock::now();
    if (now >= deadline) return ChildEnd::kTimedOut;
    std::this_thread::sleep_for(std::min<steady_clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, kLongestPause);
  }
}

void KillChildGroup(pid_t pid) {
  bool killed = kill(-pid, SIGKILL) == 0 || kill(pid, SIGKILL) == 0;
  int status;
  if (killed) ReapChild(pid, &status);
}

}  // namespace bedrock
