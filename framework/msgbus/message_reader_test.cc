/*
 * Feeds hand-built records to ReadMessage and compares the status, the byte counts and the
 * returned message. The table cases serve a record from memory in pieces of a chosen size, while
 * the socket case sends part of one and keeps the connection open. Both build their bytes with
 * Record, which sets the claimed length apart from the number of bytes present.
 */
#include "message_reader.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace msgbus {
namespace {

// Hands out a byte string in pieces of a fixed size.
class ChunkedSource : public ByteSource {
 public:
  ChunkedSource(std::vector<uint8_t> bytes, size_t piece)
      : bytes_(std::move(bytes)), piece_(piece) {}
  // Returns 0 once the bytes are used up, as at the end of a stream. With a piece of 1 the reader
  // gets one byte a call and has to join them itself.
  size_t Read(void* buffer, size_t size) override {
    size_t n = std::min({size, piece_, bytes_.size() - offset_});
    memcpy(buffer, bytes_.data() + offset_, n);
    offset_ += n;
    return n;
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t piece_;
  size_t offset_ = 0;
};

void PutLittleEndian(std::vector<uint8_t>* out, int32_t value) {
  // Shifting the unsigned form keeps negative values well defined: -20 becomes 0xffffffec and is
  // stored as ec ff ff ff.
  uint32_t v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A record whose length field says `declared`, carrying `actual` bytes in all.
std::vector<uint8_t> Record(int32_t declared, size_t actual) {
  std::vector<uint8_t> bytes;
  PutLittleEndian(&bytes, declared);
  // With the length these make five fields, 20 bytes; after them each filler byte holds the low 8
  // bits of its own index, so a lost or shifted byte shows up in the comparison.
  for (int32_t field : {0x420003, 9, 7, -8}) PutLittleEndian(&bytes, field);
  while (bytes.size() < actual) bytes.push_back(static_cast<uint8_t>(bytes.size()));
  // Cuts records shorter than the 20 bytes written above: an `actual` of 3 leaves only part of the
  // length field.
  bytes.resize(actual);
  return bytes;
}

struct FramingCase {
  const char* name;
  int32_t declared;
  size_t actual;
  size_t piece;
  ReadStatus status;
  int expected;
  int received;
};

class FramingTest : public ::testing::TestWithParam<FramingCase> {};

TEST_P(FramingTest, ChecksLengthAndBody) {
  const FramingCase& c = GetParam();
  ChunkedSource source(Record(c.declared, c.actual), c.piece);
  ReadResult result = ReadMessage(source);
  EXPECT_EQ(result.status, c.status);
  if (c.status == ReadStatus::kOk) {
    ASSERT_TRUE(result.message);
    EXPECT_EQ(result.message->len, c.declared);
    EXPECT_EQ(result.message->id, 0x420003);
    EXPECT_EQ(result.message->from, 9);
    EXPECT_EQ(result.message->param1, 7);
    EXPECT_EQ(result.message->param2, -8);
    std::vector<uint8_t> expected = Record(c.declared, c.actual);
    EXPECT_EQ(memcmp(result.message.get(), expected.data(), expected.size()), 0);
  } else {
    EXPECT_FALSE(result.message);
    EXPECT_EQ(result.expected, c.expected);
    EXPECT_EQ(result.received, c.received);
  }
}

// Lengths 20 and 10260 are the accepted ends of the range, with 12 and 10261 refused beyond them.
// Body counts leave out the 4 length bytes: 30 declared and 25 present give 26 expected and 21
// received.
INSTANTIATE_TEST_SUITE_P(
    Records, FramingTest,
    ::testing::Values(
        FramingCase{"header_only", 20, 20, 4096, ReadStatus::kOk, 0, 0},
        FramingCase{"largest", 10260, 10260, 4096, ReadStatus::kOk, 0, 0},
        FramingCase{"in_single_bytes", 57, 57, 1, ReadStatus::kOk, 0, 0},
        FramingCase{"length_7", 7, 20, 4096, ReadStatus::kBadLength, 7, 0},
        FramingCase{"length_12_no_full_header", 12, 12, 4096, ReadStatus::kBadLength, 12, 0},
        FramingCase{"length_10261", 10261, 10261, 4096, ReadStatus::kBadLength, 10261, 0},
        FramingCase{"negative_length", -20, 20, 4096, ReadStatus::kBadLength, -20, 0},
        FramingCase{"closed_after_3_bytes", 20, 3, 4096, ReadStatus::kShortLength, 3, 0},
        FramingCase{"body_cut_short", 30, 25, 4096, ReadStatus::kShortBody, 26, 21}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeadlineSocketSourceTest, StalledSenderEndsTheReadAtTheDeadline) {
  int fds[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds), 0);
  std::vector<uint8_t> start = Record(100, 10);  // then nothing more, connection left open
  ASSERT_EQ(write(fds[1], start.data(), start.size()), static_cast<ssize_t>(start.size()));
  DeadlineSocketSource source(fds[0], std::chrono::milliseconds(50));
  ReadResult result = ReadMessage(source);
  EXPECT_EQ(result.status, ReadStatus::kShortBody);
  // 100 declared less the 4 length bytes; of the 10 bytes sent, 6 belong to the body.
  EXPECT_EQ(result.expected, 96);
  EXPECT_EQ(result.received, 6);
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace msgbus
