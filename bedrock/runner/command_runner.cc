// The runners: attempts with a time limit, killed and retried on time-out.
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "bedrock/rl_system.h"
#include "child_spawn.h"
#include "child_wait.h"
#include "logsink.h"
#include "runner_signals.h"

namespace bedrock {

namespace {

using std::chrono::milliseconds;

// Identifiers of the failing steps that are not signal set-up, as logged.
constexpr int kNullCommandStep = 371;
constexpr int kForkStep = 415;

// What sets the public runners apart. `unit` is multiplied by the caller's timeout. `log_failures`
// covers failed steps and null commands, while the time-out warning is logged for every runner.
struct Runner {
  const char* name;  // the function's name, for the log
  milliseconds unit;
  bool log_failures;
};

constexpr Runner kSeconds{"rl_system_ex", milliseconds(1000), false};
constexpr Runner kTenths{"rl_system_100ms_ex", milliseconds(100), true};
constexpr Runner kArgvSeconds{"rl_system_argv_ex", milliseconds(1000), false};
constexpr Runner kArgvTenths{"rl_system_argv_100ms_ex", milliseconds(100), true};

void LogStepFailure(const Runner& runner, int step, int error) {
  if (runner.log_failures) {
    rl_log_err("%s:%d errorno(%d) failed: %s", runner.name, step, error, strerror(error));
  }
}

// The exit code of a normal end, -1 for anything else.
int ResultOf(int status) {
  // -1 marks an attempt without a usable status. A child ended by a signal gives -1 too, so a
  // caller cannot tell the two apart.
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the attempts; `text` names the command in the time-out warning.
int Run(const Runner& runner, const ChildSetup& child, const char* text, int timeout, int retries) {
  // The loop below counts from -1, so a negative value left as it is would run no attempt at all.
  if (retries < 0) retries = 0;
  SavedDispositions saved;
  sigset_t mask;
  int step = EnterRunnerSignals(&saved, &mask);
  if (step != 0) {
    LogStepFailure(runner, step, errno);
    return -1;
  }
  ChildSetup setup = child;
  // Lets the child keep SIGINT or SIGQUIT ignored if the program itself had ignored them before
  // the runners did.
  setup.saved = &saved;
  // Zero makes WaitForChild wait without a deadline. The limit holds for each attempt: timeout 2
  // in tenths with one retry allows 200 ms twice.
  const milliseconds limit = timeout > 0 ? runner.unit * timeout : milliseconds::zero();
  int status = -1;
  bool again = true;
  // Starting at -1 adds the first run to the retries: with retries = 2 the attempts are -1, 0 and
  // 1. Only a time-out sets `again`, so a command that ends with an error code is not repeated.
  for (int attempt = -1; attempt < retries && again; ++attempt) {
    again = false;
    status = -1;
    pid_t pid = SpawnChild(setup);
    if (pid < 0) {
      LogStepFailure(runner, kForkStep, errno);
      // Leaves the loop without returning, because the signal set-up still has to be undone below.
      break;
    }
    switch (WaitForChild(pid, limit, &status)) {
      case ChildEnd::kEnded:
        break;
      case ChildEnd::kWaitFailed:
        status = -1;
        break;
      case ChildEnd::kTimedOut:
        rl_log_warn("%s:%s retry %d times...", runner.name, text, attempt);
        // Done before the next attempt starts, so that two copies of the command do not run side
        // by side, and the killed child is reaped.
        KillChildGroup(pid);
        status = -1;
        again = true;
        break;
    }
  }
  // Pairs with EnterRunnerSignals on every path that got past it. If it fails, the result is -1
  // even when the command itself succeeded.
  step = LeaveRunnerSignals(mask);
  if (step != 0) {
    LogStepFailure(runner, step, errno);
    return -1;
  }
  return ResultOf(status);
}

int RunShell(const Runner& runner, const char* cmd, int timeout, int retries) {
  if (cmd == nullptr) {
    if (runner.log_failures) rl_log_err("%s:%d cmdStr(NULL)", runner.name, kNullCommandStep);
    return -1;
  }
  // The array lives on this stack frame and the setup only points to it, which suffices because
  // Run returns after its last attempt.
  const char* argv[] = {"sh", "-c", cmd, nullptr};
  ChildSetup child{"/bin/sh", const_cast<char* const*>(argv), false, -1, nullptr};
  return Run(runner, child, cmd, timeout, retries);
}

int RunArgv(const Runner& runner, const char* const argv[], int timeout, int retries) {
  if (argv == nullptr || argv[0] == nullptr) {
    if (runner.log_failures) rl_log_err("%s:%d cmdStr(NULL)", runner.name, kNullCommandStep);
    return -1;
  }
  // The arguments carry outside text and secrets (codes, passwords): the
  // time-out warning names the program only.
  ChildSetup child{argv[0], const_cast<char* const*>(argv), true, -1, nullptr};
  return Run(runner, child, argv[0], timeout, retries);
}

}  // namespace

}  // namespace bedrock

extern "C" {

int rl_system_ex(const char* cmd, int timeout, int retries) {
  return bedrock::RunShell(bedrock::kSeconds, cmd, timeout, retries);
}

int rl_system_100ms_ex(const char* cmd, int timeout, int retries) {
  return bedrock::RunShell(bedrock::kTenths, cmd, timeout, retries);
}

int rl_system_argv_ex(const char* const argv[], int timeout, int retries) {
  return bedrock::RunArgv(bedrock::kArgvSeconds, argv, timeout, retries);
}

int rl_system_argv_100ms_ex(const char* const argv[], int timeout, int retries) {
  return bedrock::RunArgv(bedrock::kArgvTenths, argv, timeout, retries);
}

}  // extern "C"
