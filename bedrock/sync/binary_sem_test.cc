/*
 * Tests the semaphore through its count: a post adds one, a successful wait takes one, and a
 * following trywait shows whether anything is left. The fixture gives each test a new semaphore at
 * 0 and checks that destroying it succeeds. Two tests use a second thread, one to post and one to
 * wait under signals.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

#include "bedrock/rl_sync.h"

namespace {

class BinarySemTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(sem_ = rl_binary_sem_create(), nullptr); }
  void TearDown() override { EXPECT_EQ(rl_binary_sem_destory(sem_), 0); }

  rl_binary_sem_t* sem_ = nullptr;
};

TEST_F(BinarySemTest, StartsAtZeroAndTrywaitDoesNotWait) {
  // Cleared so that the EAGAIN checked below must come from this call.
  errno = 0;
  EXPECT_EQ(rl_binary_sem_trywait(sem_), -1);
  EXPECT_EQ(errno, EAGAIN);
  EXPECT_EQ(rl_binary_sem_post(sem_), 0);
  EXPECT_EQ(rl_binary_sem_trywait(sem_), 0);
  EXPECT_EQ(rl_binary_sem_trywait(sem_), -1);
}

TEST_F(BinarySemTest, TimedwaitTimesOutOrTakesWhatIsThere) {
  timespec now;
  // The deadline has been reached by the time of the call, so an empty semaphore times out without
  // a real delay.
  clock_gettime(CLOCK_REALTIME, &now);
  errno = 0;
  EXPECT_EQ(rl_binary_sem_timedwait(sem_, &now), -1);
  EXPECT_EQ(errno, ETIMEDOUT);
  EXPECT_EQ(rl_binary_sem_post(sem_), 0);
  // A count above 0 is taken even though the deadline has passed.
  EXPECT_EQ(rl_binary_sem_timedwait(sem_, &now), 0);
}

TEST_F(BinarySemTest, WaitReturnsOnceAnotherThreadPosts) {
  std::thread poster([this] { EXPECT_EQ(rl_binary_sem_post(sem_), 0); });
  EXPECT_EQ(rl_binary_sem_wait(sem_), 0);
  poster.join();
  EXPECT_EQ(rl_binary_sem_trywait(sem_), -1) << "one post, one wait";
}

void IgnoreSignal(int) {}

TEST_F(BinarySemTest, WaitIsNotEndedByASignal) {
  struct sigaction action = {};
  struct sigaction previous;
  action.sa_handler = IgnoreSignal;  // no SA_RESTART: sem_wait fails with EINTR
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  // wait returns 0 or -1, so -2 shows that no result was stored.
  int result = -2;
  std::thread waiter([&] { result = rl_binary_sem_wait(sem_); });
  // The waiter may not have blocked yet when the first signal comes, so ten are sent, 2 ms apart.
  for (int i = 0; i < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    pthread_kill(waiter.native_handle(), SIGUSR1);
  }
  // The post comes after the last signal, so the waiter is still alive for every pthread_kill.
  EXPECT_EQ(rl_binary_sem_post(sem_), 0);
  waiter.join();
  EXPECT_EQ(result, 0);
  sigaction(SIGUSR1, &previous, nullptr);
}

TEST(BinarySemNullTest, NullHandleIsRefused) {
  timespec now = {};
  for (int result :
       {rl_binary_sem_destory(nullptr), rl_binary_sem_wait(nullptr), rl_binary_sem_trywait(nullptr),
        rl_binary_sem_timedwait(nullptr, &now), rl_binary_sem_post(nullptr)}) {
    EXPECT_EQ(result, -1);
  }
  // A real handle makes the null deadline the sole reason for the refusal.
  rl_binary_sem_t* sem = rl_binary_sem_create();
  ASSERT_NE(sem, nullptr);
  errno = 0;
  EXPECT_EQ(rl_binary_sem_timedwait(sem, nullptr), -1);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(rl_binary_sem_destory(sem), 0);
}

}  // namespace
