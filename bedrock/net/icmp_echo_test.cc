/*
 * Checks the checksum, the request builder, the header reader and the reply match on packets held
 * in memory, so no socket is needed. Received datagrams are assembled by the Datagram helper with
 * an adjustable IP header length, which lets the tests move the ICMP part and cut the data short.
 */
#include "icmp_echo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using bedrock::IcmpHeader;

TEST(IcmpEchoTest, ChecksumOfRfc1071Example) {
  const uint8_t data[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
  // The sum is 0xddf2; the checksum its complement.
  EXPECT_EQ(bedrock::InternetChecksum(data, sizeof data), 0x220d);
  // An odd length pads the last byte with zero.
  const uint8_t odd[] = {0x01, 0x02, 0x03};
  // 0x0102 + 0x0300 = 0x0402; the cast drops the upper bits that ~ sets in the promoted int.
  EXPECT_EQ(bedrock::InternetChecksum(odd, sizeof odd), static_cast<uint16_t>(~0x0402));
}

TEST(IcmpEchoTest, RequestCarriesNumbersAndAValidChecksum) {
  for (size_t length : {size_t{8}, size_t{9}, size_t{64}, size_t{65508}}) {
    // The non-zero fill exposes any byte the builder fails to clear.
    std::vector<uint8_t> packet(length, 0xAA);
    bedrock::BuildEchoRequest(packet.data(), packet.size(), 0x1234, 0xBEEF);
    EXPECT_EQ(packet[0], 8);
    EXPECT_EQ(packet[1], 0);
    EXPECT_EQ(packet[4], 0x12);
    EXPECT_EQ(packet[5], 0x34);
    EXPECT_EQ(packet[6], 0xBE);
    EXPECT_EQ(packet[7], 0xEF);
    for (size_t i = 8; i < length; ++i) ASSERT_EQ(packet[i], 0) << i;
    // Summing a packet with its checksum in place gives zero.
    EXPECT_EQ(bedrock::InternetChecksum(packet.data(), packet.size()), 0) << length;
  }
}

// An IPv4 datagram with an IP header of ihl words followed by an ICMP header.
std::vector<uint8_t> Datagram(int ihl, int type, uint16_t identifier, uint16_t sequence) {
  std::vector<uint8_t> datagram(static_cast<size_t>(ihl) * 4 + 8, 0);
  // The high half is IP version 4, the low half the header length in words.
  datagram[0] = static_cast<uint8_t>(0x40 | ihl);
  uint8_t* icmp = datagram.data() + ihl * 4;
  icmp[0] = static_cast<uint8_t>(type);
  icmp[4] = static_cast<uint8_t>(identifier >> 8);
  icmp[5] = static_cast<uint8_t>(identifier);
  icmp[6] = static_cast<uint8_t>(sequence >> 8);
  icmp[7] = static_cast<uint8_t>(sequence);
  return datagram;
}

TEST(IcmpEchoTest, ReadsTheHeaderAfterIpOptions) {
  // 5 words is a header without options, 15 the most that four bits can hold (60 bytes).
  for (int ihl : {5, 6, 15}) {
    std::vector<uint8_t> datagram = Datagram(ihl, 0, 0x0102, 0x0304);
    IcmpHeader header = {};
    ASSERT_TRUE(bedrock::ReadIcmpHeader(datagram.data(), datagram.size(), &header)) << ihl;
    EXPECT_EQ(header.type, 0);
    EXPECT_EQ(header.identifier, 0x0102);
    EXPECT_EQ(header.sequence, 0x0304);
  }
}

TEST(IcmpEchoTest, RefusesDatagramsTooShortForTheirHeaders) {
  std::vector<uint8_t> datagram = Datagram(6, 0, 1, 2);
  IcmpHeader header = {};
  // The datagram is 6 * 4 + 8 = 32 bytes, so 31 cuts off the last ICMP byte.
  EXPECT_FALSE(bedrock::ReadIcmpHeader(datagram.data(), datagram.size() - 1, &header));
  EXPECT_FALSE(bedrock::ReadIcmpHeader(datagram.data(), 19, &header));
  // An IP header length below the minimum is impossible.
  datagram[0] = 0x44;
  // 0x44 claims 4 * 4 = 16 bytes, under the minimum of 20, so the full length does not help.
  EXPECT_FALSE(bedrock::ReadIcmpHeader(datagram.data(), datagram.size(), &header));
}

TEST(IcmpEchoTest, OnlyTheMatchingEchoReplyAnswers) {
  EXPECT_TRUE(bedrock::IsReplyTo({0, 7, 9}, 7, 9));
  // Each refused header differs from the accepted one in a single field; type 8 is the request
  // itself, which must not count as its own answer.
  EXPECT_FALSE(bedrock::IsReplyTo({8, 7, 9}, 7, 9));
  EXPECT_FALSE(bedrock::IsReplyTo({3, 7, 9}, 7, 9));
  EXPECT_FALSE(bedrock::IsReplyTo({0, 8, 9}, 7, 9));
  EXPECT_FALSE(bedrock::IsReplyTo({0, 7, 10}, 7, 9));
}

}  // namespace
