// The stream buffer: writes and reads across the end of the ring, overruns
// that keep the newest bytes, a randomized comparison with a std::deque of
// bytes, bad sizes, and a producer and a consumer on two threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bedrock/rl_stream_buffer.h"

namespace bedrock_test {
namespace {

using Bytes = std::vector<unsigned char>;

// Bytes first, first + 1, ... (mod 256).
Bytes Sequence(int first, int count) {
  Bytes bytes(static_cast<size_t>(count));
  // The cast wraps the value: Sequence(250, 10) gives 250 to 255 and then 0 to 3.
  for (int i = 0; i < count; ++i)
    bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(first + i);
  return bytes;
}

Bytes Concat(Bytes a, const Bytes& b) {
  // `a` is the function's own copy, so appending to it leaves the caller's bytes alone.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// What a stream buffer of some capacity should hold: the newest bytes, at
// most capacity of them.
class ByteModel {
 public:
  explicit ByteModel(int capacity) : capacity_(static_cast<size_t>(capacity)) {}
  void Put(const Bytes& bytes) {
    // Appending first and trimming the front afterwards gives the overrun rule directly: with
    // capacity 10, two bytes held and nine added make eleven, so the single oldest one goes.
    bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
    while (bytes_.size() > capacity_) bytes_.pop_front();
  }
  bool Get(int n, Bytes* out) {
    // A refused read leaves both the deque and *out as they were. The cast turns a negative n into
    // a huge count, so that is refused too.
    if (static_cast<size_t>(n) > bytes_.size()) return false;
    out->assign(bytes_.begin(), bytes_.begin() + n);
    bytes_.erase(bytes_.begin(), bytes_.begin() + n);
    return true;
  }
  void Clear() { bytes_.clear(); }
  int size() const { return static_cast<int>(bytes_.size()); }

 private:
  size_t capacity_;
  std::deque<unsigned char> bytes_;
};

class StreamBufferTest : public ::testing::Test {
 protected:
  // Frees the buffer of an earlier call, so one test can go through several capacities. The
  // pointer is cleared before the new init, so a failed init cannot leave TearDown a buffer that
  // is already freed. The ASSERT ends only this helper, not the test that called it.
  void Make(int capacity) {
    stream_buffer_denit(sb_);
    sb_ = nullptr;
    ASSERT_EQ(stream_buffer_init(&sb_, 7, capacity), 0);
  }
  void TearDown() override { stream_buffer_denit(sb_); }

  int Put(const Bytes& bytes) {
    static const unsigned char kNothing = 0;  // an empty vector may have no data()
    return stream_buffer_put(sb_, bytes.empty() ? &kNothing : bytes.data(),
                             static_cast<int>(bytes.size()));
  }
  // The n oldest unread bytes, or nothing when the read is refused.
  std::optional<Bytes> Get(int n) {
    // At least one byte is allocated so that data() is not null for n = 0 or a negative n. The
    // call is then judged by its size and not by its pointer.
    Bytes out(static_cast<size_t>(n > 0 ? n : 1));
    if (stream_buffer_get(sb_, out.data(), n) != 0) return std::nullopt;
    // For n = 0 this yields an empty vector inside the optional, which differs from the nullopt of
    // a refused read.
    out.resize(static_cast<size_t>(n));
    return out;
  }
  // Both positions must stay below the capacity, while the count of unread bytes may reach it.
  // Equal positions fit an empty ring and a full one alike, so valid_size has to tell them apart.
  void ExpectPositionsInRange() const {
    EXPECT_GE(sb_->r, 0);
    EXPECT_LT(sb_->r, sb_->capacity);
    EXPECT_GE(sb_->w, 0);
    EXPECT_LT(sb_->w, sb_->capacity);
    EXPECT_LE(sb_->valid_size, static_cast<unsigned int>(sb_->capacity));
  }

  // Owned by the fixture: Make replaces it and TearDown frees the last one.
  stream_buffer_t* sb_ = nullptr;
};

TEST_F(StreamBufferTest, WriteAcrossTheEndIsReadInOrder) {
  Make(100);
  Bytes first = Sequence(0, 60);
  Bytes second = Sequence(100, 60);
  ASSERT_EQ(Put(first), 0);
  // Leaves 10 bytes unread at positions 50 to 59. The next 60 bytes then fill 60 to 99 and go on
  // at 0 to 19, which makes 70 unread in two pieces.
  ASSERT_EQ(Get(50), Bytes(first.begin(), first.begin() + 50));
  ASSERT_EQ(Put(second), 0);
  EXPECT_EQ(sb_->valid_size, 70u);
  EXPECT_EQ(stream_buffer_length(sb_), 70);
  EXPECT_EQ(Get(70), Concat(Bytes(first.begin() + 50, first.end()), second));
  EXPECT_EQ(stream_buffer_length(sb_), 0);
}

TEST_F(StreamBufferTest, OverrunKeepsTheNewestBytes) {
  Make(100);
  Bytes first = Sequence(0, 80);
  Bytes second = Sequence(80, 40);
  ASSERT_EQ(Put(first), 0);
  ASSERT_EQ(Put(second), 0);
  EXPECT_EQ(stream_buffer_length(sb_), 100);
  // 80 + 40 is 20 more than the ring holds, so bytes 0 to 19 are lost and the rest reads 20 to
  // 119.
  EXPECT_EQ(Get(100), Sequence(20, 100));
  ExpectPositionsInRange();
}

TEST_F(StreamBufferTest, WritingIntoAFullRingDropsOnlyWhatItOverwrites) {
  Make(10);
  ASSERT_EQ(Put(Sequence(0, 10)), 0);
  EXPECT_EQ(stream_buffer_length(sb_), 10);
  // Three bytes into a full ring of ten replace 0, 1 and 2. What remains is 3 to 12, not just the
  // three new bytes.
  ASSERT_EQ(Put(Sequence(10, 3)), 0);
  EXPECT_EQ(stream_buffer_length(sb_), 10);
  EXPECT_EQ(Get(10), Sequence(3, 10));
}

TEST_F(StreamBufferTest, ReadOfMoreThanIsUnreadChangesNothing) {
  Make(16);
  ASSERT_EQ(Put(Sequence(1, 5)), 0);
  // Six is more than the five unread bytes but fits the capacity; 17 exceeds the capacity as well.
  // Neither may hand out a partial result or consume anything.
  EXPECT_EQ(Get(6), std::nullopt);
  EXPECT_EQ(Get(17), std::nullopt);
  EXPECT_EQ(stream_buffer_length(sb_), 5);
  EXPECT_EQ(Get(5), Sequence(1, 5));
}

TEST_F(StreamBufferTest, ZeroBytesChangeNothing) {
  Make(8);
  EXPECT_EQ(Get(0), Bytes{});
  ASSERT_EQ(Put(Sequence(0, 8)), 0);
  // On a full ring an empty write must not count as an overrun and drop a byte.
  ASSERT_EQ(Put({}), 0);
  EXPECT_EQ(Get(0), Bytes{});
  EXPECT_EQ(stream_buffer_length(sb_), 8);
  EXPECT_EQ(Get(8), Sequence(0, 8));
}

// One start position and fill level of the ring, followed by the write under test. With offset 6
// and unread 2 in a ring of 10, that write starts at position 8.
struct WrapCase {
  const char* name;
  int capacity;
  int offset;  // bytes passed through first: r and w both at offset mod capacity
  int unread;  // bytes then written and left unread
  int put;     // bytes then written
};

TEST_F(StreamBufferTest, EveryBoundaryOfTheRing) {
  const WrapCase cases[] = {
      {"ends exactly at the end", 10, 0, 4, 6},
      {"wraps, fits before the read position", 10, 6, 2, 5},
      {"wraps, fills the ring exactly", 10, 6, 2, 8},
      {"wraps, one byte too many", 10, 6, 2, 9},
      {"behind the read position, fills exactly", 10, 8, 4, 6},
      {"behind the read position, one byte too many", 10, 8, 4, 7},
      {"behind the read position, wraps over it", 10, 8, 5, 8},
      {"full ring, part written again", 10, 3, 10, 4},
      {"full ring, whole capacity written again", 10, 3, 10, 10},
      {"empty, starting at the last byte", 10, 9, 0, 10},
      {"empty, whole capacity from the middle", 10, 5, 0, 10},
      {"one-byte ring", 1, 1, 1, 1},
  };
  // Each row runs on a fresh ring and on the model, and the two must agree on length and content.
  // In the "one byte too many" row at offset 6, 2 + 9 makes 11, so the first unread byte must be
  // gone.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.capacity);
    ByteModel model(c.capacity);
    // The bytes passed through start at 200, the unread ones at 0 and the written ones at 100, so
    // a stale or misplaced byte can be told by its value. In the one-byte ring the offset 1
    // reduces to 0 and nothing is passed through.
    ASSERT_EQ(Put(Sequence(200, c.offset % c.capacity)), 0);
    ASSERT_TRUE(Get(c.offset % c.capacity));
    Bytes unread = Sequence(0, c.unread);
    Bytes put = Sequence(100, c.put);
    ASSERT_EQ(Put(unread), 0);
    ASSERT_EQ(Put(put), 0);
    model.Put(unread);
    model.Put(put);
    ExpectPositionsInRange();
    ASSERT_EQ(stream_buffer_length(sb_), model.size());
    Bytes expected;
    model.Get(model.size(), &expected);
    EXPECT_EQ(Get(static_cast<int>(expected.size())), expected);
    EXPECT_EQ(stream_buffer_length(sb_), 0);
  }
}

TEST_F(StreamBufferTest, BehavesAsADequeOfTheNewestBytes) {
  // The fixed seed repeats the same steps on every run, so a failure can be reproduced.
  std::mt19937 random(20240305);
  for (int capacity : {1, 2, 7, 64, 100}) {
    SCOPED_TRACE("capacity " + std::to_string(capacity));
    Make(capacity);
    ByteModel model(capacity);
    int next = 0;
    for (int step = 0; step < 4000; ++step) {
      // Ranges from 0 to the capacity inclusive. A larger write would be refused by the buffer but
      // accepted by the model.
      int n = static_cast<int>(random() % static_cast<unsigned int>(capacity + 1));
      if (random() % 2 == 0) {
        Bytes bytes = Sequence(next, n);
        next += n;
        ASSERT_EQ(Put(bytes), 0);
        model.Put(bytes);
      } else if (random() % 50 == 0) {
        ASSERT_EQ(stream_buffer_reset(sb_), 0);
        model.Clear();
      } else {
        Bytes expected;
        bool readable = model.Get(n, &expected);
        std::optional<Bytes> got = Get(n);
        // Checks both directions: a read must succeed exactly when the model holds enough bytes.
        ASSERT_EQ(got.has_value(), readable);
        if (readable) {
          ASSERT_EQ(*got, expected);
        }
      }
      ASSERT_EQ(stream_buffer_length(sb_), model.size());
      ExpectPositionsInRange();
    }
  }
}

TEST_F(StreamBufferTest, BadSizesAndNullAreRefused) {
  Make(8);
  ASSERT_EQ(Put(Sequence(0, 3)), 0);
  Bytes big = Sequence(0, 9);
  // A single write larger than the capacity is refused outright; it is not cut down to its newest
  // eight bytes.
  EXPECT_EQ(stream_buffer_put(sb_, big.data(), 9), -1);
  EXPECT_EQ(stream_buffer_put(sb_, big.data(), -1), -1);
  EXPECT_EQ(stream_buffer_put(sb_, nullptr, 1), -1);
  EXPECT_EQ(stream_buffer_put(nullptr, big.data(), 1), -1);
  EXPECT_EQ(stream_buffer_get(sb_, big.data(), -1), -1);
  EXPECT_EQ(stream_buffer_get(sb_, nullptr, 1), -1);
  EXPECT_EQ(stream_buffer_get(nullptr, big.data(), 1), -1);
  // None of the refused calls may have moved a position or touched the three stored bytes.
  EXPECT_EQ(stream_buffer_length(sb_), 3);
  EXPECT_EQ(Get(3), Sequence(0, 3));

  EXPECT_EQ(stream_buffer_length(nullptr), 0);
  EXPECT_EQ(stream_buffer_reset(nullptr), -1);
  stream_buffer_denit(nullptr);
  // A copy of the pointer goes into the failing inits, so the fixture keeps its buffer whatever
  // they do. The comparison below shows that a refused capacity leaves the caller's pointer
  // unchanged.
  stream_buffer_t* kept = sb_;
  EXPECT_EQ(stream_buffer_init(&kept, 1, 0), -1);
  EXPECT_EQ(stream_buffer_init(&kept, 1, -5), -1);
  EXPECT_EQ(kept, sb_);
  EXPECT_EQ(stream_buffer_init(nullptr, 1, 8), -1);
}

TEST_F(StreamBufferTest, InitStoresTypeAndCapacity) {
  Make(33);
  EXPECT_EQ(sb_->type, 7);
  EXPECT_EQ(sb_->capacity, 33);
  EXPECT_EQ(sb_->valid_size, 0u);
  EXPECT_EQ(stream_buffer_length(sb_), 0);
}

// A producer that never runs ahead (it waits for room) and a consumer: the
// consumer reads exactly the produced stream.
TEST_F(StreamBufferTest, ProducerAndConsumerOnTwoThreads) {
  constexpr int kCapacity = 37;
  constexpr int kTotal = 200000;
  Make(kCapacity);
  std::thread producer([this] {
    std::mt19937 random(1);
    for (int sent = 0; sent < kTotal;) {
      int n = std::min(kTotal - sent, 1 + static_cast<int>(random() % 16));
      // Only this thread adds bytes, so after the check the length can only shrink and the room
      // found is still there for the write. Without the wait an overrun would drop bytes the
      // consumer expects.
      if (stream_buffer_length(sb_) + n > kCapacity) {
        std::this_thread::yield();
        continue;
      }
      ASSERT_EQ(Put(Sequence(sent, n)), 0);
      sent += n;
    }
  });
  std::mt19937 random(2);
  int received = 0;
  while (received < kTotal) {
    int n = std::min(kTotal - received, 1 + static_cast<int>(random() % 16));
    // The mirror case: only this thread removes bytes, so the n bytes seen here are still unread
    // when Get asks for them.
    if (stream_buffer_length(sb_) < n) {
      std::this_thread::yield();
      continue;
    }
    std::optional<Bytes> got = Get(n);
    ASSERT_TRUE(got);
    // Each value follows from its place in the stream, so a lost, repeated or reordered byte shows
    // up as a mismatch.
    ASSERT_EQ(*got, Sequence(received, n));
    received += n;
  }
  producer.join();
  EXPECT_EQ(stream_buffer_length(sb_), 0);
}

}  // namespace
}  // namespace bedrock_test
