// The UDP mirror through the library's entry points, against a real UDP
// socket on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logsink.h"

namespace {

class UdpMirrorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fd_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd_, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    // The port is left at 0, so the kernel picks a free one at bind and getsockname reads it back.
    // Test runs therefore don't collide on a fixed port.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length), 0);
    port_ = ntohs(address.sin_port);
  }

  void TearDown() override {
    // An open mirror keeps its first target, so without this the next test would still send to
    // this test's port.
    rl_log_deinit();
    close(fd_);
  }

  // The next datagram, or nothing within timeout_ms.
  std::optional<std::string> Receive(int timeout_ms = 2000) {
    pollfd ready = {fd_, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) != 1) return std::nullopt;
    // Larger than the biggest UDP payload over IPv4, 65507 bytes, so recv never cuts a datagram
    // and the length checks see its real size.
    std::string datagram(70000, '\0');
    ssize_t length = recv(fd_, datagram.data(), datagram.size(), 0);
    if (length < 0) return std::nullopt;
    datagram.resize(static_cast<size_t>(length));
    return datagram;
  }

  int fd_ = -1;
  int port_ = 0;
};

TEST_F(UdpMirrorTest, SendsTextWithItsTerminatingZeroOneDatagramPerCall) {
  ASSERT_EQ(rl_log_remote_init("127.0.0.1", port_), 0);
  rl_log_remote_debug("state %s %d", "up", 4);
  rl_log_remote_debug("second");
  // The length is given because a plain literal would stop at the zero: "state up 4" has 10
  // characters, and the zero makes 11.
  EXPECT_EQ(Receive(), std::string("state up 4\0", 11));
  EXPECT_EQ(Receive(), std::string("second\0", 7));
}

TEST_F(UdpMirrorTest, LongTextIsCutTo4096BytesWithTheZero) {
  ASSERT_EQ(rl_log_remote_init("127.0.0.1", port_), 0);
  std::string text(5000, 'z');
  rl_log_remote_debug("%s", text.c_str());
  // Of the 5000 letters, RL_LOG_TEXT_MAX - 1 are kept and the last byte is the zero. With the 4096
  // of the test's name that is 4095 letters.
  EXPECT_EQ(Receive(), text.substr(0, RL_LOG_TEXT_MAX - 1) + '\0');
}

TEST_F(UdpMirrorTest, OpensOnceAndKeepsTheFirstTarget) {
  ASSERT_EQ(rl_log_remote_init("127.0.0.1", port_), 0);
  // The second port always differs from the first, even if the kernel handed out port 1. The call
  // still reports 0, and the datagram below shows that the old target was kept.
  EXPECT_EQ(rl_log_remote_init("127.0.0.1", port_ == 1 ? 2 : 1), 0);
  rl_log_remote_debug("kept");
  EXPECT_EQ(Receive(), std::string("kept\0", 5));
}

TEST_F(UdpMirrorTest, BadTargetsAreRefusedAndNothingIsSent) {
  // The address must be a complete dotted IPv4 text: a short one, a host name, a trailing space
  // and an IPv6 address are refused, and no name is looked up.
  for (const char* address : {"", "127.0.0", "localhost", "127.0.0.1 ", "::1"}) {
    EXPECT_EQ(rl_log_remote_init(address, port_), -1) << address;
  }
  EXPECT_EQ(rl_log_remote_init(nullptr, port_), -1);
  EXPECT_EQ(rl_log_remote_init("127.0.0.1", 0), -1);
  // One above the largest port. Cut to 16 bits it would become 0, so the range has to be checked
  // before the conversion.
  EXPECT_EQ(rl_log_remote_init("127.0.0.1", 65536), -1);
  rl_log_remote_debug("nowhere");
  // Showing that nothing arrives costs the full timeout, so it is kept short here.
  EXPECT_EQ(Receive(100), std::nullopt);
}

TEST_F(UdpMirrorTest, NullEmptyAndClosedAreIgnored) {
  ASSERT_EQ(rl_log_remote_init("127.0.0.1", port_), 0);
  rl_log_remote_debug(nullptr);
  rl_log_remote_debug("%s", "");
  rl_log_remote_debug("marker");
  // A null format sends nothing, but a format that yields an empty text still sends its zero. The
  // first datagram is therefore that single byte, followed directly by the marker.
  EXPECT_EQ(Receive(), std::string("\0", 1));
  EXPECT_EQ(Receive(), std::string("marker\0", 7));
  rl_log_deinit();
  rl_log_remote_debug("after close");
  EXPECT_EQ(Receive(100), std::nullopt);
}

// Threads keep sending while the mirror is closed and opened again: every
// datagram that arrives is one whole text.
TEST_F(UdpMirrorTest, SendingWhileOpeningAndClosingKeepsDatagramsWhole) {
  std::atomic<bool> stop{false};
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([&stop, t] {
      while (!stop.load()) rl_log_remote_debug("sender %d text", t);
    });
  }
  for (int round = 0; round < 200; ++round) {
    ASSERT_EQ(rl_log_remote_init("127.0.0.1", port_), 0);
    // Gives the senders a chance to run while the mirror is open, so that closing meets sends in
    // progress.
    std::this_thread::yield();
    rl_log_deinit();
  }
  stop.store(true);
  for (std::thread& sender : senders) sender.join();
  int whole = 0;
  // The senders have been joined, so nothing new is sent and 50 ms of silence means the queue is
  // empty.
  while (std::optional<std::string> datagram = Receive(50)) {
    // "sender " has 7 characters, the digit 1, " text" 5 and the zero 1, which makes 14. The digit
    // at index 7 is left unchecked because it differs by thread.
    ASSERT_EQ(datagram->size(), 14u);
    ASSERT_EQ(datagram->compare(0, 7, "sender "), 0);
    ASSERT_EQ(datagram->compare(8, 6, std::string(" text\0", 6)), 0);
    ++whole;
  }
  // How many datagrams get through depends on scheduling, so the count is recorded and not
  // asserted.
  RecordProperty("datagrams", whole);
}

}  // namespace
