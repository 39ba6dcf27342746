// The circular queue: capacity, wrap-around at every boundary, a randomized
// comparison with std::deque, bad sizes, and producers and consumers on
// several threads.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <deque>
#include <random>
#include <thread>
#include <vector>

#include "bedrock/rl_cqueue.h"

namespace bedrock_test {
namespace {

int Insert(rl_cqueue_t* q, int value) {
  return rl_cqueue_element_insert_clone(q, &value);
}

int Take(rl_cqueue_t* q) {
  int value = -1;
  EXPECT_EQ(rl_cqueue_head_and_del(q, &value), 0);
  return value;
}

TEST(CqueueTest, HoldsExactlyItsCapacity) {
  rl_cqueue_t* q = rl_cqueue_create_fixed_size(3, sizeof(int));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(rl_cqueue_count(q), 0);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Insert(q, i), 0);
    EXPECT_EQ(rl_cqueue_count(q), i);
  }
  EXPECT_EQ(rl_cqueue_is_full(q), 1);
  EXPECT_EQ(Insert(q, 4), -1);
  EXPECT_EQ(rl_cqueue_count(q), 3);
  EXPECT_EQ(Take(q), 1);
  EXPECT_EQ(rl_cqueue_count(q), 2);
  EXPECT_EQ(Insert(q, 5), 0);
  EXPECT_EQ(rl_cqueue_count(q), 3);
  for (int expected : {2, 3, 5}) EXPECT_EQ(Take(q), expected);
  EXPECT_EQ(rl_cqueue_is_empty(q), 1);
  rl_cqueue_destroy(q);
}

TEST(CqueueTest, HeadLeavesTheRecordAndEmptyQueueLeavesOutAlone) {
  rl_cqueue_t* q = rl_cqueue_create_fixed_size(2, sizeof(int));
  ASSERT_NE(q, nullptr);
  int out = 77;
  EXPECT_EQ(rl_cqueue_head(q, &out), -1);
  EXPECT_EQ(rl_cqueue_head_and_del(q, &out), -1);
  EXPECT_EQ(out, 77);
  EXPECT_EQ(rl_cqueue_element_delete(q), 0);
  EXPECT_EQ(rl_cqueue_count(q), 0);

  Insert(q, 10);
  Insert(q, 20);
  EXPECT_EQ(rl_cqueue_head(q, &out), 0);
  EXPECT_EQ(out, 10);
  out = 0;
  EXPECT_EQ(rl_cqueue_head(q, &out), 0);
  EXPECT_EQ(out, 10);
  EXPECT_EQ(rl_cqueue_element_delete(q), 0);
  EXPECT_EQ(rl_cqueue_head(q, &out), 0);
  EXPECT_EQ(out, 20);
  rl_cqueue_reset(q);
  EXPECT_EQ(rl_cqueue_is_empty(q), 1);
  EXPECT_EQ(Insert(q, 30), 0);
  EXPECT_EQ(Take(q), 30);
  rl_cqueue_destroy(q);
}

struct WrapCase {
  const char* name;
  int capacity;
  int offset;  // records passed through first: head and tail both at offset mod slots
  int fill;    // records then queued
};

TEST(CqueueTest, RecordsKeepTheirOrderAcrossTheWrap) {
  const WrapCase cases[] = {
      {"capacity one, start", 1, 0, 1},
      {"capacity one, indexes at the last slot", 1, 1, 1},
      {"capacity one, indexes back at the start", 1, 2, 1},
      {"full from slot zero", 3, 0, 3},
      {"full ending in the unused slot", 3, 1, 3},
      {"tail wraps after one record", 3, 3, 2},
      {"head at the last slot, full", 3, 3, 3},
      {"both indexes at the last slot, one record", 3, 3, 1},
      {"full after a whole turn", 3, 4, 3},
      {"ten records one at a time", 3, 10, 1},
      {"many turns, half full", 5, 17, 3},
      {"many turns, full", 5, 17, 5},
      {"nothing queued after a wrap", 4, 5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rl_cqueue_t* q = rl_cqueue_create_fixed_size(c.capacity, sizeof(int));
    ASSERT_NE(q, nullptr);
    int next = 0;
    for (int i = 0; i < c.offset; ++i) {
      ASSERT_EQ(Insert(q, next), 0);
      ASSERT_EQ(Take(q), next++);
    }
    EXPECT_EQ(q->head, c.offset % q->slots);
    for (int i = 0; i < c.fill; ++i) ASSERT_EQ(Insert(q, next + i), 0);
    bool full = c.fill == c.capacity;
    EXPECT_EQ(rl_cqueue_count(q), c.fill);
    EXPECT_EQ(rl_cqueue_is_full(q), full ? 1 : 0);
    EXPECT_EQ(Insert(q, -1), full ? -1 : 0);
    for (int i = 0; i < c.fill; ++i) EXPECT_EQ(Take(q), next + i);
    if (!full) {
      EXPECT_EQ(Take(q), -1);
    }
    EXPECT_EQ(rl_cqueue_is_empty(q), 1);
    int out = 5;
    EXPECT_EQ(rl_cqueue_head(q, &out), -1);
    rl_cqueue_destroy(q);
  }
}

// Random operations on queues of several sizes, compared step by step with a
// std::deque of the same records.
TEST(CqueueTest, BehavesAsABoundedDeque) {
  std::mt19937 random(20240305);
  for (int capacity : {1, 2, 3, 8, 31}) {
    for (int element_size : {1, 5, 64}) {
      SCOPED_TRACE("capacity " + std::to_string(capacity) + ", element size " +
                   std::to_string(element_size));
      rl_cqueue_t* q = rl_cqueue_create_fixed_size(capacity, element_size);
      ASSERT_NE(q, nullptr);
      std::deque<std::vector<unsigned char>> model;
      for (int step = 0; step < 3000; ++step) {
        std::vector<unsigned char> out(static_cast<size_t>(element_size), 0xEE);
        switch (random() % 10) {
          case 0:
          case 1:
          case 2:
          case 3: {
            std::vector<unsigned char> record(static_cast<size_t>(element_size));
            for (auto& byte : record) byte = static_cast<unsigned char>(random());
            bool fits = static_cast<int>(model.size()) < capacity;
            ASSERT_EQ(rl_cqueue_element_insert_clone(q, record.data()), fits ? 0 : -1);
            if (fits) model.push_back(record);
            break;
          }
          case 4:
          case 5:
          case 6:
            ASSERT_EQ(rl_cqueue_head_and_del(q, out.data()), model.empty() ? -1 : 0);
            if (!model.empty()) {
              ASSERT_EQ(out, model.front());
              model.pop_front();
            }
            break;
          case 7:
            ASSERT_EQ(rl_cqueue_head(q, out.data()), model.empty() ? -1 : 0);
            if (!model.empty()) {
              ASSERT_EQ(out, model.front());
            }
            break;
          case 8:
            ASSERT_EQ(rl_cqueue_element_delete(q), 0);
            if (!model.empty()) model.pop_front();
            break;
          default:
            if (random() % 20 == 0) {
              rl_cqueue_reset(q);
              model.clear();
            }
            break;
        }
        ASSERT_EQ(rl_cqueue_count(q), static_cast<int>(model.size()));
        ASSERT_EQ(rl_cqueue_is_empty(q), model.empty() ? 1 : 0);
        ASSERT_EQ(rl_cqueue_is_full(q), static_cast<int>(model.size()) == capacity ? 1 : 0);
      }
      rl_cqueue_destroy(q);
    }
  }
}

TEST(CqueueTest, RecordsAreCopiedByValue) {
  struct Record {
    char text[13];
    int number;
  };
  rl_cqueue_t* q = rl_cqueue_create_fixed_size(2, sizeof(Record));
  ASSERT_NE(q, nullptr);
  Record record{"first record", 42};
  ASSERT_EQ(rl_cqueue_element_insert_clone(q, &record), 0);
  memset(&record, 0, sizeof record);
  ASSERT_EQ(rl_cqueue_head_and_del(q, &record), 0);
  EXPECT_STREQ(record.text, "first record");
  EXPECT_EQ(record.number, 42);
  rl_cqueue_destroy(q);
}

TEST(CqueueTest, BadSizesAndNullAreRefused) {
  EXPECT_EQ(rl_cqueue_create_fixed_size(0, 4), nullptr);
  EXPECT_EQ(rl_cqueue_create_fixed_size(-1, 4), nullptr);
  EXPECT_EQ(rl_cqueue_create_fixed_size(INT_MAX, 4), nullptr);
  EXPECT_EQ(rl_cqueue_create_fixed_size(3, 0), nullptr);
  EXPECT_EQ(rl_cqueue_create_fixed_size(3, -8), nullptr);

  int value = 1;
  EXPECT_EQ(rl_cqueue_element_insert_clone(nullptr, &value), -1);
  EXPECT_EQ(rl_cqueue_head(nullptr, &value), -1);
  EXPECT_EQ(rl_cqueue_head_and_del(nullptr, &value), -1);
  EXPECT_EQ(rl_cqueue_element_delete(nullptr), 0);
  EXPECT_EQ(rl_cqueue_count(nullptr), 0);
  EXPECT_EQ(rl_cqueue_is_empty(nullptr), 1);
  EXPECT_EQ(rl_cqueue_is_full(nullptr), 0);
  rl_cqueue_reset(nullptr);
  rl_cqueue_destroy(nullptr);

  rl_cqueue_t* q = rl_cqueue_create_fixed_size(1, sizeof(int));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(rl_cqueue_element_insert_clone(q, nullptr), -1);
  EXPECT_EQ(rl_cqueue_count(q), 0);
  Insert(q, 9);
  EXPECT_EQ(rl_cqueue_head(q, nullptr), -1);
  EXPECT_EQ(rl_cqueue_head_and_del(q, nullptr), -1);
  EXPECT_EQ(rl_cqueue_count(q), 1);
  rl_cqueue_destroy(q);
}

// Every record of every producer reaches exactly one consumer, and each
// consumer sees each producer's records in the order they were queued.
TEST(CqueueTest, ProducersAndConsumersOnSeveralThreads) {
  struct Record {
    int producer;
    int sequence;
  };
  constexpr int kProducers = 3;
  constexpr int kConsumers = 3;
  constexpr int kRecords = 20000;
  rl_cqueue_t* q = rl_cqueue_create_fixed_size(7, sizeof(Record));
  ASSERT_NE(q, nullptr);
  std::vector<std::thread> threads;
  for (int p = 0; p < kProducers; ++p) {
    threads.emplace_back([q, p] {
      for (int i = 0; i < kRecords;) {
        Record record{p, i};
        if (rl_cqueue_element_insert_clone(q, &record) == 0) {
          ++i;
        } else {
          std::this_thread::yield();
        }
      }
    });
  }
  std::vector<std::vector<int>> seen(kProducers, std::vector<int>(kRecords, 0));
  std::vector<std::vector<std::vector<int>>> order(kConsumers,
                                                   std::vector<std::vector<int>>(kProducers));
  std::atomic<int> taken{0};
  for (int c = 0; c < kConsumers; ++c) {
    threads.emplace_back([&, c] {
      while (taken.load() < kProducers * kRecords) {
        Record record{};
        if (rl_cqueue_head_and_del(q, &record) == 0) {
          order[c][record.producer].push_back(record.sequence);
          ++taken;
        } else {
          std::this_thread::yield();
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  for (int c = 0; c < kConsumers; ++c) {
    for (int p = 0; p < kProducers; ++p) {
      const auto& sequences = order[c][p];
      for (size_t i = 0; i < sequences.size(); ++i) {
        ++seen[p][sequences[i]];
        if (i > 0) {
          ASSERT_LT(sequences[i - 1], sequences[i]);
        }
      }
    }
  }
  for (int p = 0; p < kProducers; ++p) {
    for (int i = 0; i < kRecords; ++i) ASSERT_EQ(seen[p][i], 1) << p << " " << i;
  }
  EXPECT_EQ(rl_cqueue_is_empty(q), 1);
  rl_cqueue_destroy(q);
}

}  // namespace
}  // namespace bedrock_test
