// The runners on real processes: results, time limits, retries, process
// groups, concurrent callers and what a child inherits.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bedrock/rl_system.h"
#include "runner_test_support.h"

namespace {

using bedrock_test::Alive;
using std::chrono::milliseconds;
using std::chrono::steady_clock;

using ShellRunner = int (*)(const char*, int, int);

// Polls up to 500 times with pauses of 10 ms, so about five seconds at most. It serves processes
// that are not children of the test and so cannot be waited for with waitpid.
bool WaitUntil(bool (*done)(pid_t), pid_t pid) {
  for (int i = 0; i < 500; ++i) {
    if (done(pid)) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return false;
}

// A plain function, so that it can be handed to WaitUntil as a pointer.
bool Gone(pid_t pid) {
  return !Alive(pid);
}

// Text without a number gives 0. The tests check that a pid is above zero before using it, since
// kill with pid 0 would signal the test's own process group.
int NumberIn(const std::string& text) {
  return std::atoi(text.c_str());
}

class RunnerTest : public bedrock_test::ScratchDirTest {};

// One command with its limits, the result expected and the number of times it must have been
// started. `unit` has to match `run`, because the shortest allowed running time is computed from
// it.
struct RunCase {
  const char* what;
  ShellRunner run;
  milliseconds unit;
  std::string command;  // after the line that counts the attempt
  int timeout;
  int retries;
  int expected;
  int attempts;
};

TEST_F(RunnerTest, ResultsTimeLimitsAndAttempts) {
  const milliseconds s(1000), tenth(100);
  const RunCase cases[] = {
      {"exit status, no repeat", rl_system_ex, s, "exit 3", 5, 2, 3, 1},
      {"success", rl_system_ex, s, "true", 5, 2, 0, 1},
      {"overrun, every retry used", rl_system_ex, s, "sleep 30", 1, 2, -1, 3},
      {"negative retries count as none", rl_system_ex, s, "sleep 30", 1, -4, -1, 1},
      {"tenths: overrun", rl_system_100ms_ex, tenth, "sleep 30", 3, 0, -1, 1},
      {"tenths: overrun and a retry", rl_system_100ms_ex, tenth, "sleep 30", 2, 1, -1, 2},
      {"tenths: ends within the limit", rl_system_100ms_ex, tenth, "exit 7", 1, 0, 7, 1},
      {"killed by a signal from elsewhere", rl_system_ex, s, "kill -TERM $$", 5, 2, -1, 1},
      {"timeout 0 waits", rl_system_ex, s, "sleep 0.3; exit 4", 0, 0, 4, 1},
      {"negative timeout waits", rl_system_100ms_ex, tenth, "sleep 0.3; exit 5", -1, 3, 5, 1},
      {"program not found", rl_system_ex, s, "/nonexistent/program", 5, 1, 127, 1},
  };
  for (const RunCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The row's index gives each case a counter file of its own.
    const std::string counter = "attempts_" + std::to_string(&c - cases);
    // The count is written before the command proper, so attempts that are killed later are
    // counted as well.
    const std::string command = "echo x >> " + Path(counter) + "; " + c.command;
    const auto start = steady_clock::now();
    EXPECT_EQ(c.run(command.c_str(), c.timeout, c.retries), c.expected);
    const auto elapsed = steady_clock::now() - start;
    const std::string lines = Read(counter);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), c.attempts);
    // Only a lower bound is checked, so a slow machine cannot fail the test: three attempts of one
    // second must take at least 3 s. The row killed by its own signal also expects -1 but ends
    // early, hence the test on the command.
    if (c.expected == -1 && c.timeout > 0 && c.command == "sleep 30") {
      EXPECT_GE(elapsed, c.attempts * c.timeout * c.unit) << "killed before its limit";
    }
  }
}

TEST_F(RunnerTest, NullCommandFails) {
  EXPECT_EQ(rl_system_ex(nullptr, 5, 1), -1);
  EXPECT_EQ(rl_system_100ms_ex(nullptr, 5, 1), -1);
  EXPECT_EQ(rl_system_argv_ex(nullptr, 5, 1), -1);
  // An array holding nothing but the final null names no program and counts as a null command.
  const char* empty[] = {nullptr};
  EXPECT_EQ(rl_system_argv_100ms_ex(empty, 5, 1), -1);
}

TEST_F(RunnerTest, TimeOutKillsTheWholeGroupAndLeavesNoZombie) {
  // The shell records its own pid and that of a background sleep in the same process group. Its
  // `wait` keeps it alive until the limit of 500 ms strikes.
  const std::string command =
      "echo $$ > " + Path("shell") + "; sleep 30 & echo $! > " + Path("grandchild") + "; wait";
  EXPECT_EQ(rl_system_100ms_ex(command.c_str(), 5, 0), -1);
  const pid_t shell = NumberIn(Read("shell"));
  const pid_t grandchild = NumberIn(Read("grandchild"));
  ASSERT_GT(shell, 0);
  ASSERT_GT(grandchild, 0);
  // -1 with ECHILD says that this process no longer has such a child, so the runner has already
  // collected it.
  EXPECT_EQ(waitpid(shell, nullptr, WNOHANG), -1) << "the shell has been reaped";
  EXPECT_EQ(errno, ECHILD);
  EXPECT_FALSE(Alive(shell));
  // The grandchild was never a child of the test, and its end may show a little later, so this
  // polls instead of checking once.
  EXPECT_TRUE(WaitUntil(Gone, grandchild)) << "the shell's child went with its group";
}

TEST_F(RunnerTest, BackgroundCommandKeepsRunningAfterANormalEnd) {
  const std::string command = "sleep 30 & echo $! > " + Path("background");
  // The runner waits for the shell alone and signals the group only on a time-out, so the sleep
  // outlives the call.
  EXPECT_EQ(rl_system_ex(command.c_str(), 5, 0), 0);
  const pid_t background = NumberIn(Read("background"));
  ASSERT_GT(background, 0);
  EXPECT_TRUE(Alive(background));
  // The sleep is no longer under any runner's control, so the test ends it itself.
  kill(background, SIGKILL);
}

TEST_F(RunnerTest, ArgvFormFollowsTheSameRules) {
  const char* exits[] = {"sh", "-c", "exit 9", nullptr};
  EXPECT_EQ(rl_system_argv_ex(exits, 5, 2), 9);
  const char* sleeps[] = {"sleep", "30", nullptr};
  EXPECT_EQ(rl_system_argv_100ms_ex(sleeps, 2, 1), -1);
  const char* missing[] = {"no-such-program-anywhere", nullptr};
  // 127 is the status the child exits with when exec fails. It is a normal end, not a runner
  // failure.
  EXPECT_EQ(rl_system_argv_ex(missing, 5, 0), 127);
  const char* absolute[] = {"/bin/true", nullptr};
  EXPECT_EQ(rl_system_argv_ex(absolute, 0, 0), 0);
}

// The argv form hands a hostile text over as one argument: touch makes one
// file of exactly that name and no second command runs. The same text in a
// shell command does run the second command.
TEST_F(RunnerTest, ArgvFormPassesInjectionTextsAsOneHarmlessArgument) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // The commands create files by relative name and the child inherits the working directory, so
  // every file lands in the scratch directory. The directory belongs to the whole process and is
  // restored at the end.
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  const std::string texts[] = {"a;touch pwned",  "$(touch pwned)", "`touch pwned`", "a|touch pwned",
                               "a&&touch pwned", "a>pwned",        "a\ntouch pwned"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const char* argv[] = {"touch", text.c_str(), nullptr};
    EXPECT_EQ(rl_system_argv_ex(argv, 5, 0), 0);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      names.push_back(entry.path().filename());
    }
    // Comparing the complete listing catches an extra file such as "pwned" as well as a wrongly
    // named one.
    EXPECT_EQ(names, std::vector<std::string>{text});
    std::filesystem::remove(Path(text));
  }
  EXPECT_EQ(rl_system_ex("touch a;touch pwned", 5, 0), 0);
  EXPECT_TRUE(std::filesystem::exists(Path("pwned"))) << "the shell form would have run it";
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(RunnerTest, ConcurrentCallersEachGetTheirOwnChildsStatus) {
  // A child of the test's own: no runner may reap it.
  pid_t own = fork();
  ASSERT_GE(own, 0);
  if (own == 0) {
    // Ends while runners may still be waiting. One that waited for any child at all could take
    // this status, and the waitpid at the end would then fail.
    usleep(300 * 1000);
    _exit(42);
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < 5; ++i) {
        // Gives each call a code of its own, from 0 to 74, all within the range of an exit status.
        // A status delivered to the wrong caller therefore shows.
        const int code = t * 10 + i;
        const std::string command =
            "sleep 0.0" + std::to_string(i) + "; exit " + std::to_string(code);
        // 50 tenths are 5 s, far above the longest sleep of 0.04 s, so a time-out should not blur
        // the comparison.
        if (rl_system_100ms_ex(command.c_str(), 50, 0) != code) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
  int status = 0;
  ASSERT_EQ(waitpid(own, &status, 0), own);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42);
}

// Changed from a signal handler, hence atomic.
std::atomic<int> g_interrupts{0};
void CountInterrupt(int) {
  ++g_interrupts;
}

sighandler_t CurrentInterruptHandler() {
  struct sigaction current;
  // With a null new action the call only reports the current one.
  sigaction(SIGINT, nullptr, &current);
  return current.sa_handler;
}

// One command waits for a release file while another starts and ends: SIGINT
// stays ignored until the last one has ended, then the program's handler is
// back.
TEST_F(RunnerTest, SigintIgnoredWhileAnyCommandRunsAndRestoredAfterTheLast) {
  struct sigaction handler = {}, previous;
  handler.sa_handler = CountInterrupt;
  sigemptyset(&handler.sa_mask);
  ASSERT_EQ(sigaction(SIGINT, &handler, &previous), 0);
  g_interrupts = 0;
  // The shell reports that it has started and then polls for the release file. This lets the test
  // decide when the command ends, with the limit of 20 s as a backstop.
  const std::string waiting = "touch " + Path("started") + "; while [ ! -e " + Path("release") +
                              " ]; do sleep 0.01; done; exit 6";
  int waiting_result = 0;
  std::thread first([&] { waiting_result = rl_system_ex(waiting.c_str(), 20, 0); });
  while (!std::filesystem::exists(Path("started"))) std::this_thread::sleep_for(milliseconds(5));
  EXPECT_EQ(CurrentInterruptHandler(), SIG_IGN);
  EXPECT_EQ(rl_system_ex("exit 2", 5, 0), 2);
  EXPECT_EQ(CurrentInterruptHandler(), SIG_IGN) << "the first command still runs";
  // An ignored signal is discarded, not kept pending, so the handler must not run even after it is
  // back in place.
  kill(getpid(), SIGINT);
  std::ofstream(Path("release")).close();
  // The join comes before the result is read, since the other thread writes it.
  first.join();
  EXPECT_EQ(waiting_result, 6);
  EXPECT_EQ(CurrentInterruptHandler(), &CountInterrupt);
  EXPECT_EQ(g_interrupts.load(), 0);
  sigaction(SIGINT, &previous, nullptr);
}

// With the default actions in place, SIGINT and SIGQUIT sent to the program
// while its command runs do not end it.
TEST_F(RunnerTest, InterruptAndQuitDuringACommandDoNotStopTheProgram) {
  // The runner is called in a forked process, so a signal that did get through would end that
  // process and not the test program.
  pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    signal(SIGINT, SIG_DFL);
    signal(SIGQUIT, SIG_DFL);
    // $PPID is the forked program. It exits with 0 only if it survived both signals and got the
    // command's 7.
    _exit(rl_system_ex("kill -INT $PPID; kill -QUIT $PPID; exit 7", 5, 0) == 7 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

uint64_t StatusMask(const std::string& status, const std::string& field) {
  size_t at = status.find(field + ":");
  // The masks in /proc are hexadecimal. A missing field yields all ones, which fails the checks
  // for a cleared bit instead of passing them unnoticed.
  return at == std::string::npos
             ? ~0ull
             : std::strtoull(status.c_str() + at + field.size() + 1, nullptr, 16);
}

uint64_t Bit(int sig) {
  // Signal numbers start at 1 and mask bits at 0: SIGINT, number 2, is 0x2.
  return 1ull << (sig - 1);
}

// The daemon's open descriptors, blocked signals and ignored SIGPIPE do not
// reach the command; an ignored SIGINT does, as the shell's own convention.
TEST_F(RunnerTest, ChildStartsCleanWhateverTheProgramHolds) {
  // Opened without O_CLOEXEC, so it would survive exec unless the child closes it.
  const int leaked = open("/dev/null", O_RDONLY);
  ASSERT_GT(leaked, 2);
  sigset_t block, saved_mask;
  sigemptyset(&block);
  sigaddset(&block, SIGUSR1);
  sigaddset(&block, SIGTERM);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &block, &saved_mask), 0);
  sighandler_t saved_pipe = signal(SIGPIPE, SIG_IGN);
  for (sighandler_t interrupt : {SIG_IGN, SIG_DFL}) {
    sighandler_t saved_interrupt = signal(SIGINT, interrupt);
    // The shell exits with 1 if the descriptor is open in it. Otherwise exec turns it into cat,
    // which keeps the signal mask and the ignored signals, so the file shows what the command was
    // started with.
    const std::string command = "test -e /proc/$$/fd/" + std::to_string(leaked) +
                                " && exit 1; exec cat /proc/self/status > " + Path("status");
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    for (int form = 0; form < 2; ++form) {
      SCOPED_TRACE(form == 0 ? "shell form" : "argv form");
      EXPECT_EQ(form == 0 ? rl_system_ex(command.c_str(), 5, 0) : rl_system_argv_ex(argv, 5, 0), 0)
          << "the descriptor was inherited";
      const std::string status = Read("status");
      EXPECT_EQ(StatusMask(status, "SigBlk"), 0u);
      const uint64_t ignored = StatusMask(status, "SigIgn");
      EXPECT_EQ(ignored & Bit(SIGPIPE), 0u);
      EXPECT_EQ((ignored & Bit(SIGINT)) != 0, interrupt == SIG_IGN);
    }
    signal(SIGINT, saved_interrupt);
  }
  signal(SIGPIPE, saved_pipe);
  pthread_sigmask(SIG_SETMASK, &saved_mask, nullptr);
  close(leaked);
}

}  // namespace
