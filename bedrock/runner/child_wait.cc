// The wait for a child with a deadline sleeps on a pidfd of the child, which
// becomes readable the moment it ends. On a kernel without pidfds the child
// is polled without blocking, with pauses that grow from 1 ms to 25 ms.
// Nothing relies on SIGCHLD, which the program may handle as it likes.
#include "child_wait.h"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace bedrock {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kFirstPause{1};
constexpr milliseconds kLongestPause{25};

// A descriptor that becomes readable when `pid` ends, or -1 (old kernel).
int OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// Sleeps until the child may have ended or `left` has passed.
void Pause(int pidfd, steady_clock::duration left, milliseconds* pause) {
  if (pidfd >= 0) {
    // Rounded up, so that the wait never ends just short of the deadline.
    const auto ms = std::chrono::ceil<milliseconds>(left).count();
    pollfd ready{pidfd, POLLIN, 0};
    poll(&ready, 1, static_cast<int>(std::min<long long>(ms, 1 << 30)));
    return;
  }
  std::this_thread::sleep_for(std::min<steady_clock::duration>(*pause, left));
  *pause = std::min(*pause * 2, kLongestPause);
}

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
  const int pidfd = OpenPidfd(pid);
  milliseconds pause = kFirstPause;
  ChildEnd end;
  for (;;) {
    pid_t result = waitpid(pid, status, WNOHANG);
    if (result == pid) {
      end = ChildEnd::kEnded;
      break;
    }
    if (result < 0 && errno != EINTR) {
      end = ChildEnd::kWaitFailed;
      break;
    }
    const steady_clock::time_point now = steady_clock::now();
    if (now >= deadline) {
      end = ChildEnd::kTimedOut;
      break;
    }
    Pause(pidfd, deadline - now, &pause);
  }
  if (pidfd >= 0) close(pidfd);
  return end;
}

void KillChildGroup(pid_t pid) {
  bool killed = kill(-pid, SIGKILL) == 0 || kill(pid, SIGKILL) == 0;
  int status;
  if (killed) ReapChild(pid, &status);
}

}  // namespace bedrock
