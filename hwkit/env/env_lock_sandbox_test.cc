// The environment lock between processes, with holders that die or never
// let go. Uses a key of its own inside the test's IPC namespace.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "bedrock/rl_keyed_sem.h"
#include "env_lock.h"
#include "logsink.h"
#include "unit_process.h"

namespace hwkit::env {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

constexpr int kKey = 0x4B1037;
// A waiter looks at the holder after 20 ms and gives up on a live one after 1 s. The holds of 2
// and 50 ms in Critical stay well below that, so a working holder is not mistaken for a stuck one.
constexpr EnvLockLimits kQuick{milliseconds(20), seconds(1)};

// Counters shared by the processes of a test.
struct Shared {
  std::atomic<int> inside;
  std::atomic<int> most_inside;
  std::atomic<int> entries;
};

// The mapping is shared across fork, so it has to be made before the children are started;
// ordinary memory would give each child its own counters.
Shared* MapShared() {
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  EXPECT_NE(memory, MAP_FAILED);
  return new (memory) Shared{{0}, {0}, {0}};
}

// Holds the lock for `hold` while counting how many holders are inside.
void Critical(Shared* shared, milliseconds hold) {
  const int now = ++shared->inside;
  int most = shared->most_inside.load();
  // A failed exchange reloads most, so the loop ends once this count is stored or another process
  // has stored one at least as high.
  while (now > most && !shared->most_inside.compare_exchange_weak(most, now)) {
  }
  std::this_thread::sleep_for(hold);
  --shared->inside;
  ++shared->entries;
}

// The kill leaves the semaphore taken, as nothing undoes the operation. Waiting for the child also
// reaps it, so its pid no longer exists when a waiter checks it.
pid_t DeadHolder() {
  const pid_t holder = fork();
  if (holder == 0) {
    rl_sem_lock(kKey);
    raise(SIGKILL);
  }
  int status = 0;
  EXPECT_EQ(waitpid(holder, &status, 0), holder);
  return holder;
}

class EnvLockTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rl_log_init("env_lock_test", RL_LOG_DEBUG); }
  // The semaphore outlives the processes using it, so one left over from an interrupted run is
  // removed first.
  void SetUp() override { rl_sem_destory(kKey); }
  void TearDown() override { rl_sem_destory(kKey); }
};

TEST_F(EnvLockTest, KeepsProcessesApart) {
  Shared* shared = MapShared();
  std::vector<pid_t> children;
  for (int i = 0; i < 4; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      int failures = 0;
      for (int round = 0; round < 10; ++round) {
        EnvLock lock(kKey, kQuick);
        if (lock.held()) {
          Critical(shared, milliseconds(2));
        } else {
          ++failures;
        }
      }
      _exit(failures);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  // Four children with ten rounds each make 40 entries.
  EXPECT_EQ(shared->entries.load(), 40);
  EXPECT_EQ(shared->most_inside.load(), 1);
  EXPECT_EQ(rl_sem_trylock(kKey), 0) << "released after the last holder";
}

TEST_F(EnvLockTest, ALockLeftByADeadHolderIsTakenOverByOneWaiterAtATime) {
  unittest::SyslogWatch log;
  const pid_t dead = DeadHolder();
  Shared* shared = MapShared();
  std::vector<pid_t> waiters;
  for (int i = 0; i < 4; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      // The result is kept outside the inner scope because _exit runs no destructors: the lock has
      // to be released by the end of that scope, or the next waiter would find another dead
      // holder.
      bool held;
      {
        EnvLock lock(kKey, kQuick);
        held = lock.held();
        if (held) Critical(shared, milliseconds(50));
      }
      _exit(held ? 0 : 1);
    }
    waiters.push_back(pid);
  }
  for (pid_t pid : waiters) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(shared->entries.load(), 4);
  EXPECT_EQ(shared->most_inside.load(), 1) << "only one waiter may take the lock over";
  EXPECT_TRUE(log.WaitForLine("holder " + std::to_string(dead) + " is gone, taking the lock over"));
  // One take-over is enough: the other three waiters get the semaphore through an ordinary
  // release.
  EXPECT_EQ(log.LinesWith("taking the lock over").size(), 1u);
}

TEST_F(EnvLockTest, AHoldBeyondTheLongestOperationIsTakenOver) {
  unittest::SyslogWatch log;
  // A live process that took the lock and never gives it back.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t stuck = fork();
  if (stuck == 0) {
    rl_sem_lock(kKey);
    if (write(ready[1], "L", 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  // With the parent's write end closed, the read below returns 0 instead of blocking if the child
  // dies before it writes. The byte itself tells that the lock is already taken.
  close(ready[1]);
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  const auto start = std::chrono::steady_clock::now();
  {
    EnvLock lock(kKey, kQuick);
    EXPECT_TRUE(lock.held());
  }
  EXPECT_GE(std::chrono::steady_clock::now() - start, seconds(1));
  EXPECT_TRUE(
      log.WaitForLine("held by " + std::to_string(stuck) + " for 1 s, taking the lock over"));
  kill(stuck, SIGKILL);
  waitpid(stuck, nullptr, 0);
}

}  // namespace
}  // namespace hwkit::env
