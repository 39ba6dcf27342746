/*
 * Boots a unit in fresh namespaces, waits for it to end, and lets other processes enter or stop
 * it. RunUnit prepares the root directory and calls BootOnce for each boot; the cloned child
 * builds its file system and becomes init, while the parent maps ids, wires the network and then
 * releases the child through a pipe. Two pid files under the unit root link separate invocations:
 * ExecInUnit waits for the init pid, StopUnit signals the launcher pid. RunUnit blocks its signals
 * before the first boot because BootOnce collects them with sigwaitinfo.
 */
#include "launcher.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sys_util.h"
#include "unit_filesystem.h"
#include "unit_init.h"
#include "unit_root.h"

namespace sandbox {

namespace {

constexpr int kNamespaces =
    CLONE_NEWUSER | CLONE_NEWNS | CLONE_NEWPID | CLONE_NEWNET | CLONE_NEWIPC | CLONE_NEWUTS;

// Root keeps the host's ids inside (so tests may act as other users); anyone
// else becomes root of the unit and nobody besides.
void MapIds(pid_t child) {
  std::string proc = "/proc/" + std::to_string(child);
  uid_t uid = geteuid();
  gid_t gid = getegid();
  bool ok;
  if (uid == 0) {
    // Maps ids 0 to 65535 onto themselves: first id inside, first id outside, count.
    ok = WriteFile(proc + "/uid_map", "0 0 65536\n") && WriteFile(proc + "/gid_map", "0 0 65536\n");
  } else {
    // The kernel lets an unprivileged process write gid_map only after setgroups has been denied,
    // so this write must come first.
    ok = WriteFile(proc + "/setgroups", "deny") &&
         WriteFile(proc + "/uid_map", "0 " + std::to_string(uid) + " 1\n") &&
         WriteFile(proc + "/gid_map", "0 " + std::to_string(gid) + " 1\n");
  }
  if (!ok) Die("cannot map user ids of the unit");
}

void ConnectVeth(const Options& options, pid_t child) {
  const std::string& host_end = options.veth;
  // The peer is created as eth0 directly in the child's network namespace, found by pid, so the
  // child must already exist and still be waiting.
  int status = RunAndWait({"ip", "link", "add", host_end, "type", "veth", "peer", "name", "eth0",
                           "netns", std::to_string(child)});
  if (status != 0) Die("cannot create veth " + host_end, false);
  std::vector<std::string> ip = {"ip"};
  if (!options.veth_netns.empty()) {
    if (RunAndWait({"ip", "link", "set", host_end, "netns", options.veth_netns}) != 0) {
      Die("cannot move " + host_end + " into " + options.veth_netns, false);
    }
    // Once moved, the host end is visible only in that namespace, so the later ip calls need the
    // "-n" prefix.
    ip = {"ip", "-n", options.veth_netns};
  }
  auto run_ip = [&](std::vector<std::string> args) {
    args.insert(args.begin(), ip.begin(), ip.end());
    return RunAndWait(args);
  };
  if (!options.veth_address.empty() &&
      run_ip({"addr", "replace", options.veth_address, "dev", host_end}) != 0) {
    Die("cannot give " + host_end + " the address " + options.veth_address, false);
  }
  run_ip({"link", "set", host_end, "up"});
}

enum class BootResult { kCommandEnded, kRebooted, kHalted, kStopped };

struct Boot {
  BootResult result;
  int exit_code;
};

Boot BootOnce(const Options& options, const UnitRoot& root, const std::string& busybox,
              const sigset_t& handled) {
  root.PrepareForBoot();
  int go[2], status[2];
  if (pipe2(go, O_CLOEXEC) != 0 || pipe2(status, O_CLOEXEC) != 0) Die("pipe");
  // With a null stack the raw clone returns twice like fork. The child is the first process of the
  // new PID namespace, hence its init.
  pid_t child = static_cast<pid_t>(
      syscall(SYS_clone, kNamespaces | SIGCHLD, nullptr, nullptr, nullptr, nullptr));
  if (child < 0) Die("cannot create the unit's namespaces");
  if (child == 0) {
    close(go[1]);
    close(status[0]);
    char byte;
    // Waits until the parent has mapped the ids and connected the network. Having closed its own
    // copy of the write end, the child reads end of file if the launcher dies first, and gives up.
    if (read(go[0], &byte, 1) != 1) _exit(125);
    close(go[0]);
    BuildUnitFilesystem(options, root, busybox);
    RunInit(options, status[1]);
  }
  close(go[0]);
  // Without this close the reads of status[0] below would not see end of file when init dies.
  close(status[1]);
  MapIds(child);
  if (!options.veth.empty()) ConnectVeth(options, child);
  char byte = 0;
  if (write(go[1], &byte, 1) != 1) Die("cannot start the unit");
  close(go[1]);
  // Blocks until init reports or dies. The init pid file is written only after the ready byte, so
  // ExecInUnit, which polls for that file, enters a unit that is up.
  bool up = read(status[0], &byte, 1) == 1 && byte == kStatusReady;
  if (up) WriteFile(root.InitPidFile(), std::to_string(child) + "\n");

  bool stopped = false;
  int wait_status = 0;
  for (;;) {
    siginfo_t info;
    int sig = sigwaitinfo(&handled, &info);
    if (sig == SIGCHLD) {
      // A SIGCHLD may be left over from an ip helper that RunAndWait already reaped. WNOHANG then
      // returns 0 and the loop goes on waiting instead of blocking here, deaf to stop signals.
      pid_t pid = waitpid(child, &wait_status, WNOHANG);
      if (pid == child) break;
    } else if (sig > 0) {
      stopped = true;
      // Killing the init of a PID namespace makes the kernel kill everything else in it. The loop
      // then continues until the SIGCHLD for init arrives.
      kill(child, SIGKILL);
    }
  }
  unlink(root.InitPidFile().c_str());
  char last = 0;
  // Picks up a second status byte, if init sent one before it ended; end of file means it had
  // nothing to add.
  bool said = read(status[0], &last, 1) == 1;
  close(status[0]);

  // A requested stop outranks whatever the wait status says, and yields 128 + 15 = 143.
  if (stopped) return {BootResult::kStopped, 128 + SIGTERM};
  if (!up) return {BootResult::kCommandEnded, ExitCodeOf(wait_status)};
  // reboot(2) inside ends init with SIGHUP (restart) or SIGINT (halt, power off).
  if ((said && last == kStatusReboot) ||
      (WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGHUP)) {
    return {BootResult::kRebooted, kExitRebooted};
  }
  if ((said && last == kStatusHalt) ||
      (WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGINT)) {
    return {BootResult::kHalted, kExitHalted};
  }
  return {BootResult::kCommandEnded, ExitCodeOf(wait_status)};
}

std::string ReadPid(const std::string& path) {
  std::string text;
  if (!ReadFile(path, &text)) return "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

std::string AbsolutePath(const std::string& path) {
  if (!MakeDirs(path)) Die("cannot create " + path);
  char resolved[PATH_MAX];
  // realpath needs an existing path, which is why the directory is created first.
  if (realpath(path.c_str(), resolved) == nullptr) Die("cannot resolve " + path);
  return resolved;
}

}  // namespace

int RunUnit(const Options& options) {
  std::string busybox = FindOnPath("busybox");
  if (busybox.empty()) Die("busybox is not installed (scripts/setup-debian installs it)", false);
  char resolved[PATH_MAX];
  // The applet links made inside the unit point at this path, so it is resolved to the real file.
  if (realpath(busybox.c_str(), resolved) != nullptr) busybox = resolved;

  bool temporary = options.root.empty();
  std::string dir;
  if (temporary) {
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/unit-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Die("cannot create a unit root");
    dir = pattern;
  } else {
    dir = AbsolutePath(options.root);
  }
  UnitRoot root(dir);
  MakeDirs(root.StateDir());
  WriteFile(root.LauncherPidFile(), std::to_string(getpid()) + "\n");

  sigset_t handled;
  sigemptyset(&handled);
  for (int sig : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&handled, sig);
  // Blocked signals stay pending, so a stop request that arrives while a boot is being set up is
  // still there when BootOnce starts waiting.
  sigprocmask(SIG_BLOCK, &handled, nullptr);

  Boot boot;
  for (;;) {
    boot = BootOnce(options, root, busybox, handled);
    if (boot.result != BootResult::kRebooted || !options.reboot_loop) break;
    fprintf(stderr, "sandbox: the unit rebooted; starting it again\n");
  }
  if (boot.result == BootResult::kRebooted) fprintf(stderr, "sandbox: the unit rebooted\n");
  if (boot.result == BootResult::kHalted) fprintf(stderr, "sandbox: the unit halted\n");
  unlink(root.LauncherPidFile().c_str());
  if (temporary) {
    RemoveContents(dir);
    rmdir(dir.c_str());
  }
  return boot.exit_code;
}

int ExecInUnit(const Options& options) {
  UnitRoot root(options.root);
  std::string pid;
  // Polls every 50 ms for up to 20 s, which allows exec to be started right after run.
  for (int waited = 0; (pid = ReadPid(root.InitPidFile())).empty(); waited += 50) {
    if (waited >= 20000) Die("no unit runs in " + options.root, false);
    usleep(50 * 1000);
  }
  // Open every namespace before entering any: /proc changes with the mount namespace.
  const char* kinds[] = {"user", "ipc", "uts", "net", "pid", "mnt"};
  int fds[6];
  for (int i = 0; i < 6; ++i) {
    fds[i] = open(("/proc/" + pid + "/ns/" + kinds[i]).c_str(), O_RDONLY | O_CLOEXEC);
    if (fds[i] < 0) Die(std::string("cannot open the unit's ") + kinds[i] + " namespace");
  }
  // The user namespace comes first: joining it grants the capabilities there that entering the
  // others requires.
  for (int i = 0; i < 6; ++i) {
    if (setns(fds[i], 0) != 0)
      Die(std::string("cannot enter the unit's ") + kinds[i] + " namespace");
    close(fds[i]);
  }
  if (chdir("/") != 0) Die("chdir /");
  sigset_t handled;
  sigemptyset(&handled);
  for (int sig : {SIGCHLD, SIGINT, SIGTERM, SIGHUP}) sigaddset(&handled, sig);
  sigprocmask(SIG_BLOCK, &handled, nullptr);
  // Joining a PID namespace affects only children created afterwards, so the command has to be
  // forked rather than executed in place.
  pid_t child = Spawn(options.command, UnitEnvironment(options.env));
  if (child < 0) Die("cannot start " + options.command[0]);
  for (;;) {
    siginfo_t info;
    int sig = sigwaitinfo(&handled, &info);
    if (sig == SIGCHLD) {
      int status;
      // _exit: having entered another PID namespace, this process must not run
      // exit-time hooks that start helper tasks (they would land inside the unit).
      if (waitpid(child, &status, WNOHANG) == child) _exit(ExitCodeOf(status));
    } else if (sig > 0) {
      kill(child, sig);
    }
  }
}

int StopUnit(const Options& options) {
  UnitRoot root(options.root);
  std::string launcher = ReadPid(root.LauncherPidFile());
  if (launcher.empty()) return 0;
  pid_t pid = static_cast<pid_t>(std::atoi(launcher.c_str()));
  // atoi gives 0 for text that is no number, and kill with 0 would signal the caller's own process
  // group.
  if (pid <= 0 || kill(pid, SIGTERM) != 0) return 0;
  // Signal 0 merely probes whether the launcher still exists. Waiting, for at most 10 s, gives it
  // time to remove its pid files.
  for (int waited = 0; waited < 10000 && kill(pid, 0) == 0; waited += 20) usleep(20 * 1000);
  return 0;
}

}  // namespace sandbox
