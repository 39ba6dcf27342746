// Keyed semaphores are System V objects: this binary runs in an IPC namespace
// of its own (the unit sandbox), and unshares one more for itself so that it
// can never touch the semaphores of the machine it runs on.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "bedrock/rl_keyed_sem.h"

namespace {

constexpr int kKey = 0x52420021;

int SetId() {
  return semget(kKey, 1, 0);
}

int Value() {
  return semctl(SetId(), 0, GETVAL);
}

// Waits for the child and returns its exit status, -1 when it did not exit.
int ExitStatus(pid_t child) {
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class KeyedSemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { isolated_ = unshare(CLONE_NEWIPC) == 0; }

  void SetUp() override {
    ASSERT_TRUE(isolated_) << "needs an IPC namespace of its own (run it in the unit sandbox)";
    ASSERT_EQ(SetId(), -1) << "the key is free at the start";
  }

  void TearDown() override {
    if (isolated_) rl_sem_destory(kKey);
  }

  static bool isolated_;
};

bool KeyedSemTest::isolated_ = false;

TEST_F(KeyedSemTest, CreateMakesAnOpenLockReadableAndWritableByAll) {
  EXPECT_EQ(rl_sem_create(kKey), 1);
  EXPECT_EQ(Value(), 1);
  semid_ds info = {};
  ASSERT_EQ(semctl(SetId(), 0, IPC_STAT, &info), 0);
  EXPECT_EQ(info.sem_nsems, 1u);
  EXPECT_EQ(info.sem_perm.mode & 0777, 0666);
}

TEST_F(KeyedSemTest, CreateLeavesAnExistingValueAlone) {
  ASSERT_EQ(rl_sem_lock(kKey), 0);
  EXPECT_EQ(rl_sem_create(kKey), 1);
  EXPECT_EQ(Value(), 0);
}

TEST_F(KeyedSemTest, DestoryRemovesAndReportsAMissingKey) {
  EXPECT_EQ(rl_sem_destory(kKey), 1);
  ASSERT_EQ(rl_sem_create(kKey), 1);
  EXPECT_EQ(rl_sem_destory(kKey), 0);
  EXPECT_EQ(SetId(), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(KeyedSemTest, LockAndTrylockCreateAMissingSemaphore) {
  EXPECT_EQ(rl_sem_lock(kKey), 0);
  EXPECT_EQ(Value(), 0);
  ASSERT_EQ(rl_sem_destory(kKey), 0);
  EXPECT_EQ(rl_sem_trylock(kKey), 0);
  EXPECT_EQ(Value(), 0);
}

TEST_F(KeyedSemTest, UnlockNeedsAnExistingSemaphore) {
  EXPECT_EQ(rl_sem_unlock(kKey), -1);
  EXPECT_EQ(SetId(), -1) << "unlock creates nothing";
}

TEST_F(KeyedSemTest, UnlockingTwiceLetsOnlyOneHolderIn) {
  ASSERT_EQ(rl_sem_lock(kKey), 0);
  EXPECT_EQ(rl_sem_unlock(kKey), 0);
  EXPECT_EQ(rl_sem_unlock(kKey), 0);
  EXPECT_EQ(Value(), 1);
  EXPECT_EQ(rl_sem_trylock(kKey), 0);
  EXPECT_EQ(rl_sem_trylock(kKey), -1);
}

TEST_F(KeyedSemTest, LockOfAHolderThatDiedStaysHeldUntilUnlocked) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(rl_sem_lock(kKey) == 0 ? 0 : 1);
  ASSERT_EQ(ExitStatus(child), 0);
  EXPECT_EQ(rl_sem_trylock(kKey), -1) << "no undo: the dead holder keeps it";
  EXPECT_EQ(rl_sem_unlock(kKey), 0);
  EXPECT_EQ(rl_sem_trylock(kKey), 0);
}

TEST_F(KeyedSemTest, LockWaitsForTheHolderInAnotherProcess) {
  ASSERT_EQ(rl_sem_lock(kKey), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(rl_sem_lock(kKey) == 0 && rl_sem_unlock(kKey) == 0 ? 0 : 1);
  // The kernel counts the child among the waiters once it blocks; a child
  // that got through instead has exited.
  while (semctl(SetId(), 0, GETNCNT) != 1) {
    ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the child got the held lock";
    usleep(1000);
  }
  EXPECT_EQ(rl_sem_trylock(kKey), -1);
  EXPECT_EQ(rl_sem_unlock(kKey), 0);
  EXPECT_EQ(ExitStatus(child), 0);
  EXPECT_EQ(Value(), 1);
}

// Two processes take turns in a critical section that reads, yields and
// writes a shared counter: any overlap would lose an update or be seen.
TEST_F(KeyedSemTest, TwoProcessesContendingNeverOverlap) {
  struct Shared {
    std::atomic<int> inside;
    std::atomic<int> overlaps;
    int counter;
  };
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* shared = new (memory) Shared{{0}, {0}, 0};
  constexpr int kRounds = 300;
  auto run = [shared] {
    for (int i = 0; i < kRounds; ++i) {
      if (rl_sem_lock(kKey) != 0) return false;
      if (shared->inside.fetch_add(1) != 0) shared->overlaps.fetch_add(1);
      int seen = shared->counter;
      sched_yield();
      shared->counter = seen + 1;
      shared->inside.fetch_sub(1);
      if (rl_sem_unlock(kKey) != 0) return false;
    }
    return true;
  };
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) _exit(run() ? 0 : 1);
  EXPECT_TRUE(run());
  EXPECT_EQ(ExitStatus(child), 0);
  EXPECT_EQ(shared->overlaps.load(), 0);
  EXPECT_EQ(shared->counter, 2 * kRounds);
  EXPECT_EQ(Value(), 1);
  munmap(memory, sizeof(Shared));
}

}  // namespace
