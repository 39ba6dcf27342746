// Log lines mirrored on the raw channel, seen on the far end of a veth pair.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "logsink.h"
#include "veth_pair.h"

namespace logsink_test {
using namespace unittest;
namespace {

constexpr int kType = RL_LOG_MIRROR_ETHER_TYPE;

class RawMirrorTest : public ::testing::Test {
 protected:
  // Only the first rl_log_init in a process has an effect, so it runs once for the suite. SetUp
  // restores the level instead, because a test may have changed it.
  static void SetUpTestSuite() { rl_log_init("mirrortest", RL_LOG_INFO); }

  void SetUp() override {
    std::optional<std::string> refused = EnsureVethPair();
    ASSERT_FALSE(refused) << *refused;
    ASSERT_TRUE(b_.ok());
    rl_log_reset_level(RL_LOG_INFO);
  }

  // Closing the mirror lets the next test open it with its own peer; an open channel would ignore
  // the new one.
  void TearDown() override { rl_log_deinit(); }

  // Rebuilds the start of a log line. The tid is the caller's, so this has to run on the thread
  // that logged.
  static std::string Prefix(int level) {
    return "mirrortest pid" + std::to_string(getpid()) + ",tid" +
           std::to_string(syscall(SYS_gettid)) + ",l" + std::to_string(level) + ": ";
  }

  // The payload of the next frame on vb, checking its header.
  std::optional<std::string> NextPayload(const Bytes& destination, int timeout_ms = 2000) {
    std::optional<Bytes> frame = b_.Receive(timeout_ms);
    if (!frame) return std::nullopt;
    // The 14 bytes are destination, source and ether type (6 + 6 + 2); the rest is payload.
    EXPECT_EQ(Bytes(frame->begin(), frame->begin() + 14),
              Frame(destination, kMacBytesA, kType, {}));
    return std::string(frame->begin() + 14, frame->end());
  }

  PacketSocket b_{kEndB, kType};
};

TEST_F(RawMirrorTest, WrittenLinesGoOutWithTheirZeroFilteredOnesDoNot) {
  ASSERT_EQ(rl_log_mac_protoco_init_v2(kType, kMacA, kEndA), 0);
  rl_log_debug("hidden %d", 1);
  rl_log_info("shown %d", 2);
  rl_log_err("error %s", "three");
  // A log line travels with its terminating zero. Had the debug line not been filtered, it would
  // have arrived here first.
  EXPECT_EQ(NextPayload(kBroadcast), Prefix(RL_LOG_INFO) + "shown 2" + '\0');
  EXPECT_EQ(NextPayload(kBroadcast), Prefix(RL_LOG_ERR) + "error three" + '\0');
  rl_log_reset_level(RL_LOG_DEBUG);
  rl_log_debug("now shown");
  EXPECT_EQ(NextPayload(kBroadcast), Prefix(RL_LOG_DEBUG) + "now shown" + '\0');
  // The short wait confirms that nothing else was sent, without holding up the test for the
  // default two seconds.
  EXPECT_EQ(NextPayload(kBroadcast, 100), std::nullopt);
}

TEST_F(RawMirrorTest, LongLineFrameCarriesItsFirst1400Bytes) {
  ASSERT_EQ(rl_log_mac_protoco_init(kType, kMacA, kEndA, kMacB), 0);
  std::string text(5000, 'q');
  rl_log_warn("%s", text.c_str());
  // The cut at 4095 characters can be left out of the expected line, since the frame ends at 1400
  // bytes, well before it. The terminating zero is cut off as well.
  std::string line = Prefix(RL_LOG_WARN) + text;
  EXPECT_EQ(NextPayload(kMacBytesB), line.substr(0, MAC_PROTOCOL_MAX_PAYLOAD));
}

TEST_F(RawMirrorTest, SendCarriesTextWithoutItsZero) {
  ASSERT_EQ(rl_log_mac_protoco_init(kType, kMacA, kEndA, kMacB), 0);
  rl_log_mac_protoco_send("cmd %d done", 7);
  // A null format sends no frame, so "last" must follow directly after the first text.
  rl_log_mac_protoco_send(nullptr);
  rl_log_mac_protoco_send("last");
  EXPECT_EQ(NextPayload(kMacBytesB), "cmd 7 done");
  EXPECT_EQ(NextPayload(kMacBytesB), "last");
}

TEST_F(RawMirrorTest, ChannelIsOpenedOnceUntilDeinit) {
  // The failed attempt must not stand in the way of the next one, which reuses the same channel.
  EXPECT_EQ(rl_log_mac_protoco_init(kType, kMacA, "nosuchif", kMacB), -1);
  EXPECT_EQ(rl_log_mac_protoco_init(kType, kMacA, kEndA, kMacB), 0);
  // This asks for broadcast and gets 0, yet the channel stays addressed to vb, as the next frame
  // shows.
  EXPECT_EQ(rl_log_mac_protoco_init_v2(kType, kMacA, kEndA), 0);
  rl_log_mac_protoco_send("to b");
  EXPECT_EQ(NextPayload(kMacBytesB), "to b");
  rl_log_deinit();
  rl_log_mac_protoco_send("closed");
  // The line still goes to syslog; just its copy on the wire is gone.
  rl_log_info("closed");
  EXPECT_EQ(NextPayload(kMacBytesB, 100), std::nullopt);
  // After rl_log_deinit a new channel is created, so the change from vb to broadcast takes effect
  // this time.
  EXPECT_EQ(rl_log_mac_protoco_init_v2(kType, kMacA, kEndA), 0);
  rl_log_mac_protoco_send("again");
  EXPECT_EQ(NextPayload(kBroadcast), "again");
}

// Threads keep logging while the channel is opened and closed: nothing breaks
// and every frame that arrives carries one whole line.
TEST_F(RawMirrorTest, LoggingWhileOpeningAndClosingKeepsFramesWhole) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t) {
    writers.emplace_back([&stop] {
      while (!stop.load()) rl_log_info("line from a writer");
    });
  }
  // Each round frees the channel while the four writers may be inside a send, which is where the
  // lock in RawMirror is put to work.
  for (int round = 0; round < 50; ++round) {
    ASSERT_EQ(rl_log_mac_protoco_init_v2(kType, kMacA, kEndA), 0);
    std::this_thread::yield();
    rl_log_deinit();
  }
  stop.store(true);
  // The writers are finished before reading starts, so the queue can run dry and the loop below
  // ends after 100 ms without a frame.
  for (std::thread& writer : writers) writer.join();
  const std::string tail = std::string(": line from a writer") + '\0';
  // No number of frames is demanded, because lines logged while the channel is closed are not
  // mirrored. Just the two ends of each line are compared, since the tid differs between writers.
  while (std::optional<std::string> payload = NextPayload(kBroadcast, 100)) {
    ASSERT_EQ(payload->rfind("mirrortest pid", 0), 0u) << *payload;
    // Without this check the subtraction in the next line could wrap round on a short payload.
    ASSERT_GT(payload->size(), tail.size());
    ASSERT_EQ(payload->compare(payload->size() - tail.size(), tail.size(), tail), 0) << *payload;
  }
}

}  // namespace
}  // namespace logsink_test
