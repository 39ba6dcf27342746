// Between fork and exec the child of a threaded program may only make
// async-signal-safe calls, so everything it needs is prepared before the fork.
#include "child_spawn.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace bedrock {

namespace {

// Descriptors below this are closed one by one when the kernel lacks
// close_range (older than 5.9).
constexpr long kCloseLoopCeiling = 65536;

long HighestDescriptorBound() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
      limit.rlim_cur > static_cast<rlim_t>(kCloseLoopCeiling)) {
    return kCloseLoopCeiling;
  }
  return static_cast<long>(limit.rlim_cur);
}

bool Ignored(const struct sigaction& action) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == SIG_IGN;
}

void ResetSignals(const SavedDispositions* saved) {
  struct sigaction action = {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &action, nullptr);
  }
  action.sa_handler = SIG_IGN;
  if (saved != nullptr && Ignored(saved->interrupt)) sigaction(SIGINT, &action, nullptr);
  if (saved != nullptr && Ignored(saved->quit)) sigaction(SIGQUIT, &action, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
}

void CloseInheritedDescriptors(long bound) {
#ifdef SYS_close_range
  if (syscall(SYS_close_range, 3u, ~0u, 0u) == 0) return;
#endif
  for (long fd = 3; fd < bound; ++fd) close(static_cast<int>(fd));
}

[[noreturn]] void RunChild(const ChildSetup& setup, long descriptor_bound) {
  setpgid(0, 0);
  ResetSignals(setup.saved);
  if (setup.stdout_fd == STDOUT_FILENO) {
    fcntl(STDOUT_FILENO, F_SETFD, 0);
  } else if (setup.stdout_fd >= 0) {
    dup2(setup.stdout_fd, STDOUT_FILENO);
  }
  CloseInheritedDescriptors(descriptor_bound);
  if (setup.search_path) {
    execvp(setup.file, setup.argv);
  } else {
    execv(setup.file, setup.argv);
  }
  _exit(127);
}

}  // namespace

pid_t SpawnChild(const ChildSetup& setup) {
  const long descriptor_bound = HighestDescriptorBound();
  pid_t pid = fork();
  if (pid == 0) RunChild(setup, descriptor_bound);
  // Set from both sides, so the group exists before the parent could ever
  // signal it.
  if (pid > 0) setpgid(pid, pid);
  return pid;
}

}  // namespace bedrock
