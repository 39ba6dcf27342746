// The raw-Ethernet channel across a veth pair: the channel on one end, a plain
// packet socket (or a second channel) on the other, exact frame bytes.
#include <gtest/gtest.h>
#include <linux/if_ether.h>

#include <memory>

#include "logsink.h"
#include "veth_pair.h"

namespace logsink_test {
using namespace unittest;
namespace {

constexpr int kType = RL_LOG_MIRROR_ETHER_TYPE;

// The channel owns a socket and its state, which mac_protocol_destory releases together, so a
// plain delete would not do.
struct ChannelDeleter {
  void operator()(mac_protocol_t* channel) const { mac_protocol_destory(channel); }
};
using Channel = std::unique_ptr<mac_protocol_t, ChannelDeleter>;

class MacChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The returned text, if there is one, is the reason the pair is not available. A fatal failure
    // in SetUp keeps the test body from running.
    std::optional<std::string> refused = EnsureVethPair();
    ASSERT_FALSE(refused) << *refused;
    ASSERT_TRUE(channel_);
  }

  // Opens channel_ on va to vb's MAC.
  void OpenToB(int ether_type = kType) {
    ASSERT_EQ(channel_->open(channel_.get(), ether_type, kMacA, kEndA, kMacB), 0);
  }

  // Each test gets a fresh channel, which matters because a channel can be opened only once in its
  // life.
  Channel channel_{mac_protocol_create()};
};

TEST_F(MacChannelTest, SendPutsPeerLocalTypeAndPayloadOnTheWire) {
  // The listening socket exists before the send, otherwise the frame would pass unseen.
  PacketSocket b(kEndB, kType);
  ASSERT_TRUE(b.ok());
  OpenToB();
  // The result counts payload bytes, without the 14 bytes of header. The expected type is the
  // literal 0xF123, so a change to the constant behind kType fails here.
  EXPECT_EQ(channel_->send(channel_.get(), "hello", 5), 5);
  EXPECT_EQ(b.Receive(), Frame(kMacBytesB, kMacBytesA, 0xF123, BytesOf("hello")));
}

TEST_F(MacChannelTest, PayloadIsCutTo1400Bytes) {
  PacketSocket b(kEndB, kType);
  OpenToB();
  Bytes payload(2000);
  // The pattern repeats only after 256 bytes, so a shifted or misplaced payload shows up in the
  // comparison.
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 7);
  EXPECT_EQ(channel_->send(channel_.get(), payload.data(), 2000), MAC_PROTOCOL_MAX_PAYLOAD);
  EXPECT_EQ(b.Receive(), Frame(kMacBytesB, kMacBytesA, 0xF123,
                               Bytes(payload.begin(), payload.begin() + MAC_PROTOCOL_MAX_PAYLOAD)));
  // A length of zero is valid: it returns 0 and still puts a frame on the wire that is nothing but
  // a header.
  EXPECT_EQ(channel_->send(channel_.get(), payload.data(), 0), 0);
  EXPECT_EQ(b.Receive(), Frame(kMacBytesB, kMacBytesA, 0xF123, {}));
}

TEST_F(MacChannelTest, OpenToBroadcastAddressesEveryone) {
  PacketSocket b(kEndB, kType);
  ASSERT_EQ(channel_->open_broadcast(channel_.get(), kType, kMacA, kEndA), 0);
  EXPECT_EQ(channel_->send(channel_.get(), "all", 3), 3);
  EXPECT_EQ(b.Receive(), Frame(kBroadcast, kMacBytesA, 0xF123, BytesOf("all")));
}

TEST_F(MacChannelTest, AnOpenChannelStaysAsItIs) {
  PacketSocket b(kEndB, kType);
  OpenToB();
  // Opening again reports success but ignores its arguments. The next frame still carries the
  // first type, addresses and interface.
  EXPECT_EQ(channel_->open_broadcast(channel_.get(), 0xF124, "02:00:00:00:00:0c", kEndB), 0);
  EXPECT_EQ(channel_->send(channel_.get(), "x", 1), 1);
  EXPECT_EQ(b.Receive(), Frame(kMacBytesB, kMacBytesA, 0xF123, BytesOf("x")));
}

TEST_F(MacChannelTest, BadArgumentsFailAndLeaveTheChannelClosed) {
  mac_protocol_t* c = channel_.get();
  // Each of these calls spoils one argument and keeps the others valid, so each check is exercised
  // by itself. 0x10000 is the first value that no longer fits the 16-bit type field.
  EXPECT_EQ(c->open(c, kType, kMacA, "nosuchif", kMacB), -1);
  EXPECT_EQ(c->open(c, kType, "02:00:00:00:0a", kEndA, kMacB), -1);
  EXPECT_EQ(c->open(c, kType, kMacA, kEndA, "02:00:00:00:00"), -1);
  EXPECT_EQ(c->open(c, kType, nullptr, kEndA, kMacB), -1);
  EXPECT_EQ(c->open(c, kType, kMacA, nullptr, kMacB), -1);
  EXPECT_EQ(c->open(c, kType, kMacA, kEndA, nullptr), -1);
  EXPECT_EQ(c->open(c, 0, kMacA, kEndA, kMacB), -1);
  EXPECT_EQ(c->open(c, 0x10000, kMacA, kEndA, kMacB), -1);
  char buffer[16];
  EXPECT_EQ(c->send(c, "x", 1), -1);
  // On a closed channel the receive calls return -1 at once instead of waiting for a frame.
  EXPECT_EQ(c->receive(c, buffer, sizeof buffer), -1);
  EXPECT_EQ(c->receive_echo(c, 0, 16), -1);
  // Still usable after the failures.
  OpenToB();
  // A null pointer is refused because the length is above zero.
  EXPECT_EQ(c->send(c, nullptr, 4), -1);
  EXPECT_EQ(c->send(c, "x", -1), -1);
  EXPECT_EQ(c->receive(c, buffer, -1), -1);
  EXPECT_EQ(c->open(nullptr, kType, kMacA, kEndA, kMacB), -1);
  EXPECT_EQ(c->send(nullptr, "x", 1), -1);
  mac_protocol_destory(nullptr);
}

TEST_F(MacChannelTest, ReceiveGivesThePayloadAfterTheHeader) {
  PacketSocket b(kEndB, kType);
  OpenToB();
  Bytes payload(MAC_PROTOCOL_MAX_PAYLOAD);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<uint8_t>(i * 13);
  // Three frames are queued up front and then read in order: one with a full payload, one shorter
  // than the buffer and one longer than the size given.
  ASSERT_TRUE(b.Send(Frame(kMacBytesA, kMacBytesB, 0xF123, payload)));
  ASSERT_TRUE(b.Send(Frame(kMacBytesA, kMacBytesB, 0xF123, BytesOf("short"))));
  ASSERT_TRUE(b.Send(Frame(kMacBytesA, kMacBytesB, 0xF123, BytesOf("truncated"))));

  // The 8 spare bytes hold 0xEE, so a write past the given size is noticed.
  Bytes buffer(MAC_PROTOCOL_MAX_PAYLOAD + 8, 0xEE);
  ASSERT_EQ(channel_->receive(channel_.get(), buffer.data(), MAC_PROTOCOL_MAX_PAYLOAD),
            MAC_PROTOCOL_MAX_PAYLOAD);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + MAC_PROTOCOL_MAX_PAYLOAD), payload);
  EXPECT_EQ(buffer[MAC_PROTOCOL_MAX_PAYLOAD], 0xEE);

  ASSERT_EQ(channel_->receive(channel_.get(), buffer.data(), MAC_PROTOCOL_MAX_PAYLOAD), 5);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), BytesOf("short"));

  // A buffer smaller than the payload takes what fits and nothing beyond it.
  buffer.assign(buffer.size(), 0xEE);
  // Four of the nine bytes of "truncated" are delivered, and the result is the 4 bytes stored, not
  // the length of the payload.
  ASSERT_EQ(channel_->receive(channel_.get(), buffer.data(), 4), 4);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 5), (Bytes{'t', 'r', 'u', 'n', 0xEE}));
}

TEST_F(MacChannelTest, ReceiveAndEchoSendsTheFrameBackWithAddressesSwapped) {
  // The roles are turned round here: the plain socket sits on va and the echoing channel on vb.
  PacketSocket a(kEndA, kType);
  Channel echo{mac_protocol_create()};
  ASSERT_EQ(echo->open(echo.get(), kType, kMacB, kEndB, kMacA), 0);
  Bytes request = Frame(kMacBytesB, kMacBytesA, 0xF123, BytesOf("ping 1234"));
  ASSERT_TRUE(a.Send(request));
  // Unlike receive, the result counts the whole frame: 14 bytes of header and 9 of payload make
  // 23.
  EXPECT_EQ(echo->receive_echo(echo.get(), 0, 1000), static_cast<int>(request.size()));
  EXPECT_EQ(a.Receive(), Frame(kMacBytesA, kMacBytesB, 0xF123, BytesOf("ping 1234")));

  ASSERT_TRUE(a.Send(request));
  // The size limits just the returned number, min(10, 23) = 10. The frame that goes back is still
  // complete.
  EXPECT_EQ(echo->receive_echo(echo.get(), 0, 10), 10);
  EXPECT_EQ(a.Receive(), Frame(kMacBytesA, kMacBytesB, 0xF123, BytesOf("ping 1234")));
}

TEST_F(MacChannelTest, TwoChannelsTalkBothWays) {
  OpenToB();
  Channel other{mac_protocol_create()};
  ASSERT_EQ(other->open(other.get(), kType, kMacB, kEndB, kMacA), 0);
  ASSERT_EQ(channel_->send(channel_.get(), "there", 5), 5);
  // receive adds no terminator, so the string comparison below relies on the zeros put here.
  char buffer[64] = {};
  ASSERT_EQ(other->receive(other.get(), buffer, sizeof buffer), 5);
  EXPECT_STREQ(buffer, "there");
  ASSERT_EQ(other->send(other.get(), "back", 4), 4);
  ASSERT_EQ(channel_->receive(channel_.get(), buffer, sizeof buffer), 4);
  // The buffer now reads "backe", with the last letter left over from "there", hence the explicit
  // length of 4.
  EXPECT_EQ(std::string(buffer, 4), "back");
}

// A channel that sees its own frames going out (here: one opened for every
// ether type) skips them and returns the next frame that came in.
TEST_F(MacChannelTest, FramesGoingOutAreNotReceived) {
  PacketSocket b(kEndB, kType);
  // ETH_P_ALL lets the packet socket see outgoing frames too. Had "out" been returned, the length
  // below would be 3 and not 2.
  OpenToB(ETH_P_ALL);
  ASSERT_EQ(channel_->send(channel_.get(), "out", 3), 3);
  ASSERT_TRUE(b.Send(Frame(kMacBytesA, kMacBytesB, 0xF123, BytesOf("in"))));
  char buffer[64] = {};
  ASSERT_EQ(channel_->receive(channel_.get(), buffer, sizeof buffer), 2);
  EXPECT_EQ(std::string(buffer, 2), "in");
}

}  // namespace
}  // namespace logsink_test
