/*
 * Checks that threads raising one plain counter under the lock lose no update, and that locking,
 * unlocking and destroying refuse a null handle with -1.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "bedrock/rl_sync.h"

namespace {

TEST(MutexTest, SerialisesThreads) {
  rl_mutex_t* mutex = rl_mutex_create();
  ASSERT_NE(mutex, nullptr);
  long counter = 0;
  constexpr int kThreads = 4;
  constexpr int kRounds = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kRounds; ++i) {
        EXPECT_EQ(rl_mutex_lock(mutex), 0);
        // A read and a later write, so that a lost update shows.
        long seen = counter;
        // Yielding between the read and the write invites another thread in. Without the lock two
        // threads could both read 5 and both write 6, and the total would fall short of 80000.
        std::this_thread::yield();
        counter = seen + 1;
        EXPECT_EQ(rl_mutex_unlock(mutex), 0);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(counter, kThreads * kRounds);
  EXPECT_EQ(rl_mutex_destory(mutex), 0);
}

TEST(MutexTest, NullHandleIsRefused) {
  EXPECT_EQ(rl_mutex_lock(nullptr), -1);
  EXPECT_EQ(rl_mutex_unlock(nullptr), -1);
  EXPECT_EQ(rl_mutex_destory(nullptr), -1);
}

}  // namespace
