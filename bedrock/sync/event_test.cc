#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bedrock/rl_sync.h"

namespace {

// An event does not latch, so a waiter that has not started waiting yet would
// miss a single signal: the test signals until the waiter has returned.
void SignalUntil(rl_event_t* event, const std::atomic<bool>& woken) {
  while (!woken.load()) {
    EXPECT_EQ(rl_event_set(event), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class EventTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(event_ = rl_event_create(), nullptr); }
  void TearDown() override { EXPECT_EQ(rl_event_destory(event_), 0); }

  void StartWaiter() {
    waiter_ = std::thread([this] {
      EXPECT_EQ(rl_event_wait(event_), 0);
      woken_ = true;
    });
  }

  rl_event_t* event_ = nullptr;
  std::atomic<bool> woken_{false};
  std::thread waiter_;
};

TEST_F(EventTest, SetWakesAWaiter) {
  StartWaiter();
  SignalUntil(event_, woken_);
  waiter_.join();
}

TEST_F(EventTest, ResetWhileAThreadWaitsKeepsTheEventWorking) {
  StartWaiter();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let it start waiting
  EXPECT_EQ(rl_event_reset(event_), 0);
  SignalUntil(event_, woken_);
  waiter_.join();
}

TEST(EventNullTest, NullEventIsRefused) {
  EXPECT_EQ(rl_event_destory(nullptr), -1);
  EXPECT_EQ(rl_event_set(nullptr), -1);
  EXPECT_EQ(rl_event_wait(nullptr), -1);
  EXPECT_EQ(rl_event_reset(nullptr), -1);
}

}  // namespace
