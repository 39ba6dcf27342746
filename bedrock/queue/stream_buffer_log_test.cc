// The warnings of the stream buffer in the unit's log (/dev/log served by
// the sandbox's syslogd writing /var/log/messages).
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bedrock/rl_stream_buffer.h"
#include "logsink.h"
#include "unit_process.h"

namespace bedrock_test {
namespace {

class StreamBufferLogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rl_log_init("sbtest", RL_LOG_INFO); }
  void SetUp() override {
    ASSERT_EQ(access("/dev/log", F_OK), 0) << "no /dev/log: run in the unit sandbox";
    ASSERT_EQ(stream_buffer_init(&sb_, 7, 100), 0);
    watch_.Mark();
  }
  void TearDown() override { stream_buffer_denit(sb_); }

  void Put(int n) {
    std::vector<char> bytes(static_cast<size_t>(n), 'p');
    ASSERT_EQ(stream_buffer_put(sb_, bytes.data(), n), 0);
  }
  void Get(int n) {
    std::vector<char> bytes(static_cast<size_t>(n));
    ASSERT_EQ(stream_buffer_get(sb_, bytes.data(), n), 0);
  }
  void ExpectLogged(const std::string& text) {
    EXPECT_TRUE(watch_.WaitForLine(text)) << text << "\nlogged:\n" << watch_.NewText();
  }

  stream_buffer_t* sb_ = nullptr;
  unittest::SyslogWatch watch_;
};

TEST_F(StreamBufferLogTest, OverrunWithTheWriteWrappingAheadOfTheReader) {
  Put(80);
  Put(40);
  ExpectLogged(
      "[stream_buffer_put:163] write stream buffer too fast! type=7, r=0, w=80, vaild_size=80, "
      "put size=40, tail_len=20 more_len=20");
}

TEST_F(StreamBufferLogTest, OverrunWithTheWriteWrappingBehindTheReader) {
  Put(90);
  Get(50);
  Put(20);  // wraps without loss: r=50, w=10
  Put(95);
  ExpectLogged(
      "[stream_buffer_put:152] write stream buffer too fast! type=7, r=50, w=10, vaild_size=60, "
      "put size=95, tail_len=90 more_len=5");
}

TEST_F(StreamBufferLogTest, OverrunWithoutWrapping) {
  Put(90);
  Get(50);
  Put(10);  // ends at the end of the ring: r=50, w=0
  Put(60);
  ExpectLogged(
      "[stream_buffer_put:120] write stream buffer too fast! type=7, r=50, w=0, vaild_size=50, "
      "put size=60, tail_len=100");
}

TEST_F(StreamBufferLogTest, ReadOfMoreThanIsUnread) {
  Put(3);
  std::vector<char> bytes(5);
  EXPECT_EQ(stream_buffer_get(sb_, bytes.data(), 5), -1);
  ExpectLogged("[stream_buffer_get:196] type=7, vaild size =3, get size=5!");
  EXPECT_EQ(stream_buffer_length(sb_), 3);
}

TEST_F(StreamBufferLogTest, WritesThatFitLogNothing) {
  Put(60);
  Get(50);
  Put(60);
  Get(70);
  rl_log_info("stream buffer quiet mark");
  ASSERT_TRUE(watch_.WaitForLine("stream buffer quiet mark"));
  EXPECT_TRUE(watch_.LinesWith("stream buffer too fast").empty()) << watch_.NewText();
}

}  // namespace
}  // namespace bedrock_test
