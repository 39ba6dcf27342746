/*
 * Runs as pid 1 of the unit: it sets up host name, loopback and environment, starts syslogd and
 * the optional command, then handles signals one at a time. The signals are blocked before the
 * first child starts, so one that arrives early stays pending until the loop takes it. Both ways
 * out of the loop stop the remaining processes before init exits.
 */
#include "unit_init.h"

#include <net/if.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "sys_util.h"
#include "unit_filesystem.h"

namespace sandbox {

namespace {

constexpr char kUnitPath[] =
    "/busybox/bin:/app/bin:/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";

void BringUpLoopback() {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  ifreq request{};
  strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  if (ioctl(fd, SIOCGIFFLAGS, &request) == 0) {
    request.ifr_flags |= IFF_UP | IFF_RUNNING;
    ioctl(fd, SIOCSIFFLAGS, &request);
  }
  close(fd);
}

// Polls every 10 ms and returns silently on timeout, so 3000 ms means at most 300 sleeps and the
// caller carries on regardless.
void WaitForPath(const char* path, int timeout_ms) {
  struct stat st;
  for (int waited = 0; waited < timeout_ms && stat(path, &st) != 0; waited += 10) {
    usleep(10 * 1000);
  }
}

// Reaps every child that has ended; returns true when `watched` was among them.
bool ReapChildren(pid_t watched, int* watched_status) {
  bool found = false;
  int status;
  pid_t pid;
  // Pending SIGCHLDs merge into one, so a single signal may stand for several ended children.
  while ((pid = waitpid(-1, &status, WNOHANG)) > 0) {
    if (pid == watched) {
      *watched_status = status;
      found = true;
    }
  }
  return found;
}

// Stops every process of the unit: SIGTERM, a short grace period, SIGKILL.
void StopEverything() {
  kill(-1, SIGTERM);
  timespec pause{0, 20 * 1000 * 1000};
  // 50 rounds of 20 ms give about one second of grace.
  for (int i = 0; i < 50; ++i) {
    // Zombies still count as existing for kill(-1, 0), so they must be reaped before the check
    // below.
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    if (kill(-1, 0) != 0 && errno == ESRCH) return;
    nanosleep(&pause, nullptr);
  }
  kill(-1, SIGKILL);
  while (waitpid(-1, nullptr, 0) > 0) {
  }
}

}  // namespace

std::vector<std::string> UnitEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> env = {std::string("PATH=") + kUnitPath, "HOME=/root", "USER=root",
                                  "LOGNAME=root", "SHELL=/bin/sh"};
  if (const char* term = getenv("TERM")) env.push_back(std::string("TERM=") + term);
  for (const auto& item : extra) env.push_back(item);
  return env;
}

void RunInit(const Options& options, int status_fd) {
  sigset_t handled;
  sigemptyset(&handled);
  for (int sig : {SIGCHLD, SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2}) sigaddset(&handled, sig);
  sigprocmask(SIG_BLOCK, &handled, nullptr);

  sethostname("unit", 4);
  BringUpLoopback();
  std::vector<std::string> env = UnitEnvironment(options.env);
  // putenv keeps the pointer, not a copy; env must stay unchanged and alive, which holds because
  // RunInit never returns.
  for (const auto& item : env) putenv(const_cast<char*>(item.c_str()));
  if (chdir("/") != 0) Die("chdir /");

  Spawn({std::string(kBusyboxBin) + "/syslogd", "-n", "-O", "/var/log/messages"}, env);
  WaitForPath("/dev/log", 3000);

  // With no command this stays -1, which no reaped pid matches, so only a signal ends the loop.
  pid_t command = -1;
  if (!options.command.empty()) command = Spawn(options.command, env);
  char ready = kStatusReady;
  if (write(status_fd, &ready, 1) != 1) Die("status pipe");

  int command_status = 0;
  for (;;) {
    siginfo_t info;
    int sig = sigwaitinfo(&handled, &info);
    if (sig < 0) continue;
    if (sig == SIGCHLD) {
      if (ReapChildren(command, &command_status)) break;
      continue;
    }
    // Busybox's reboot asks init with SIGTERM, halt and poweroff with SIGUSR1
    // and SIGUSR2. SIGINT and SIGHUP end the unit as a whole.
    char status = sig == SIGTERM ? kStatusReboot : kStatusHalt;
    StopEverything();
    // SIGINT and SIGHUP send no status byte.
    if (sig == SIGTERM || sig == SIGUSR1 || sig == SIGUSR2) {
      if (write(status_fd, &status, 1) != 1) _exit(125);
    }
    _exit(0);
  }
  StopEverything();
  _exit(ExitCodeOf(command_status));
}

}  // namespace sandbox
