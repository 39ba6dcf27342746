/*
 * Drives the thread wrappers with real threads: one started with an id slot is joined for its
 * result, one started without is examined from inside for its detach state. The second needs a
 * handshake of two semaphores, since a detached thread cannot be joined. The other tests cover a
 * null start routine, the ids seen from the main thread and the repeatable random sequence.
 */
#include <gtest/gtest.h>

#include <semaphore.h>
#include <unistd.h>
#include <cerrno>
#include <cstdint>

#include "bedrock/rl_thread.h"

namespace {

void* ReturnTid(void*) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(rl_gettid()));
}

TEST(ThreadTest, JoinableThreadReturnsItsResult) {
  pthread_t thread;
  ASSERT_EQ(rl_pthread_create(&thread, ReturnTid, nullptr), 0);
  void* result = nullptr;
  ASSERT_EQ(rl_pthread_join(thread, &result), 0);
  int tid = static_cast<int>(reinterpret_cast<intptr_t>(result));
  EXPECT_GT(tid, 0);
  EXPECT_NE(tid, rl_gettid());
}

struct DetachProbe {
  sem_t created;  // posted once rl_pthread_create has returned
  sem_t checked;
  // Stays -1 if the attributes cannot be read, which fails the comparison in the test.
  int detach_state = -1;
};

void* RecordDetachState(void* arg) {
  auto* probe = static_cast<DetachProbe*>(arg);
  // The wrapper detaches the thread only after starting it, so a look before rl_pthread_create has
  // returned could still find it joinable.
  sem_wait(&probe->created);
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getdetachstate(&attr, &probe->detach_state);
    pthread_attr_destroy(&attr);
  }
  sem_post(&probe->checked);
  return nullptr;
}

TEST(ThreadTest, ThreadWithoutIdIsDetached) {
  // Static: the detached thread may still be leaving sem_post when the test ends.
  static DetachProbe probe;
  sem_init(&probe.created, 0, 0);
  sem_init(&probe.checked, 0, 0);
  ASSERT_EQ(rl_pthread_create(nullptr, RecordDetachState, &probe), 0);
  sem_post(&probe.created);
  sem_wait(&probe.checked);
  EXPECT_EQ(probe.detach_state, PTHREAD_CREATE_DETACHED);
}

TEST(ThreadTest, NullStartIsRefused) {
  pthread_t thread;
  EXPECT_EQ(rl_pthread_create(&thread, nullptr, nullptr), EINVAL);
}

TEST(ThreadTest, IdsOfTheMainThread) {
  // On Linux the first thread's id equals the process id, so this holds only while the test body
  // runs on the main thread.
  EXPECT_EQ(rl_gettid(), rl_getpid());
  EXPECT_EQ(rl_thread_gettid(), rl_gettid());
  EXPECT_EQ(rl_getpid(), getpid());
  EXPECT_TRUE(pthread_equal(rl_pthread_self(), pthread_self()));
}

TEST(ThreadTest, SeededGeneratorRepeats) {
  rl_srand(1234);
  int first[4];
  for (int& value : first) value = rl_rand();
  rl_srand(1234);
  for (int value : first) EXPECT_EQ(rl_rand(), value);
}

}  // namespace
