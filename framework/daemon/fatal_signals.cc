#include "daemon/fatal_signals.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "confstore.h"
#include "logsink.h"

namespace daemon_frame {

namespace {

const DaemonProfile* g_profile = nullptr;
// Built before any signal can arrive, so the handler allocates nothing.
char g_dump_command[96];

constexpr int kCrashSignals[] = {SIGINT, SIGSEGV, SIGILL, SIGHUP, SIGQUIT, SIGABRT, SIGBUS};
// A handler stuck in a lock held by the interrupted code must not hang the
// daemon for ever: the default action of SIGALRM ends it.
constexpr unsigned kHandlerGraceSeconds = 5;

void DumpProcessList() {
  pid_t pid = fork();
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c", g_dump_command, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid > 0) {
    int status;
    while (waitpid(pid, &status, 0) < 0) {
    }
  }
}

void OnSignal(int signal) {
  alarm(kHandlerGraceSeconds);
  int tid = static_cast<int>(syscall(SYS_gettid));
  const char* format = SignalLogFormat(signal);
  if (format != nullptr) {
    rl_log_err(format, tid);
  } else {
    rl_log_err("Catch a signal %d, thread id %d.", signal, tid);
  }
  if (signal == SIGUSR1) {
    rl_log_reset_level(RL_LOG_DEBUG);
    if (!g_profile->sigusr1_exits) {
      alarm(0);
      return;
    }
  }
  if (g_profile->dumps_process_list) DumpProcessList();
  cfg_finit();
  _exit(0);
}

void Catch(int signal, bool once) {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigfillset(&action.sa_mask);
  // A crash inside the handler gets the default action instead of a loop.
  action.sa_flags = once ? SA_RESETHAND : SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

const char* SignalLogFormat(int signal) {
  switch (signal) {
    case SIGHUP:
      return "Catch a signal SIGHUP, thread id %d.";
    case SIGINT:
      return "Catch a signal SIGINT, thread id %d.";
    case SIGQUIT:
      return "Catch a signal SIGQUIT, thread id %d.";
    case SIGILL:
      return "Catch a signal SIGILL, thread id %d.";
    case SIGABRT:
      return "Catch a signal SIGABRT, thread id %d.";
    case SIGBUS:
      return "Catch a signal SIGBUS, thread id %d.";
    case SIGSEGV:
      return "Catch a signal SIGSEGV, thread id %d.";
    case SIGUSR1:
      return "Catch a signal SIGUSR1, thread id %d.";
    case SIGTERM:
      return "Catch a signal SIGTERM, thread id %d.";
    default:
      return nullptr;
  }
}

void InstallSignalHandlers(const DaemonProfile& profile) {
  g_profile = &profile;
  snprintf(g_dump_command, sizeof g_dump_command, "ps > /tmp/%s_exit", profile.name);
  if (access(kDebugMarkerPath, F_OK) != 0) {
    for (int signal : kCrashSignals) Catch(signal, true);
  }
  if (profile.catches_sigterm) Catch(SIGTERM, true);
  Catch(SIGUSR1, profile.sigusr1_exits);
}

}  // namespace daemon_frame
