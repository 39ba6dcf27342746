/*
 * Exercises the queue from one thread and from several: order and ownership of the copies, no loss
 * or duplication under concurrent pushes, and the early end of a waiting drain. Messages are built
 * in a fixed buffer with room for eight payload bytes.
 */
#include "daemon/message_queue.h"

#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace daemon_frame {
namespace {

// A small message with a text payload, laid out as the bus delivers it.
struct TestMessage {
  // IPC_MSG ends in a flexible array, so the payload needs storage of its own behind the header.
  // The text may have at most 7 characters plus its terminator.
  alignas(IPC_MSG) unsigned char bytes[IPC_HEADER_LEN + 8] = {};
  IPC_MSG& header() { return *reinterpret_cast<IPC_MSG*>(bytes); }
};

TestMessage Make(int id, const char* text) {
  TestMessage m;
  // The length covers header, text and terminator: "one" gives 20 + 3 + 1 = 24.
  m.header().len = IPC_HEADER_LEN + static_cast<int32_t>(strlen(text)) + 1;
  m.header().id = id;
  memcpy(m.header().data, text, strlen(text) + 1);
  return m;
}

TEST(MessageQueueTest, KeepsCopiesInArrivalOrder) {
  MessageQueue queue;
  TestMessage first = Make(1, "one");
  TestMessage second = Make(2, "two");
  ASSERT_TRUE(queue.Push(first.header()));
  ASSERT_TRUE(queue.Push(second.header()));
  memcpy(first.header().data, "xxx", 4);  // the sender's buffer is gone once the handler returns
  EXPECT_TRUE(queue.pending());

  std::vector<std::string> seen;
  size_t n = queue.DrainWithin(std::chrono::milliseconds(0), [&](const IPC_MSG& msg) {
    seen.push_back(std::to_string(msg.id) + ":" + msg.data);
  });
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(seen, (std::vector<std::string>{"1:one", "2:two"}));
  EXPECT_FALSE(queue.pending());
  // With nothing queued and no Wake, the drain runs into its timeout and reports 0.
  EXPECT_EQ(queue.DrainWithin(std::chrono::milliseconds(1), [](const IPC_MSG&) {}), 0u);
}

TEST(MessageQueueTest, ProducersOnManyThreadsLoseNothing) {
  MessageQueue queue;
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&queue, t] {
      // Each id is unique and doubles as an index into counts: the last thread's last message is 3
      // * 500 + 499 = 1999. The temporary lives until Push has returned, which is long enough
      // because Push copies it.
      for (int i = 0; i < kEach; ++i) queue.Push(Make(t * kEach + i, "m").header());
    });
  }
  std::vector<int> counts(kThreads * kEach, 0);
  size_t total = 0;
  while (total < counts.size()) {
    total += queue.DrainWithin(std::chrono::milliseconds(50),
                               [&](const IPC_MSG& msg) { ++counts[msg.id]; });
  }
  for (auto& p : producers) p.join();
  // A total of 2000 could hide one message lost and another doubled, so each id is checked for
  // exactly one arrival.
  for (int c : counts) EXPECT_EQ(c, 1);
}

TEST(MessageQueueTest, WakeEndsAWaitingDrain) {
  MessageQueue queue;
  // Wake may run before or after the drain starts waiting; in both cases the drain must return
  // long before the hour is over.
  std::thread waker([&] { queue.Wake(); });
  EXPECT_EQ(queue.DrainWithin(std::chrono::hours(1), [](const IPC_MSG&) {}), 0u);
  waker.join();
}

}  // namespace
}  // namespace daemon_frame
