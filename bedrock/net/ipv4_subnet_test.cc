/*
 * Checks the parser, the byte-wise network and broadcast arithmetic, and the yes-or-no questions
 * built on them. The parser comes first because most of the later functions depend on it. Checks
 * that take three texts share a table helper; the rest use direct expectations or tables of their
 * own. Malformed and null texts appear beside good ones, since the functions answer both with 0
 * and do not report which it was.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "bedrock/rl_ipv4.h"

namespace {

using Octets = std::array<unsigned char, 4>;

TEST(Ipv4SubnetTest, ParseIPv4) {
  // The octets are compared for rows expected to parse; refused rows leave them empty.
  struct Case {
    const char* text;
    int expected;
    Octets octets;
  };
  // Empty fields count as 0, so "10..0.1" and "..." parse, while the empty text has one field and
  // is refused. Blanks, signs and letters are refused wherever they stand, and the long digit run
  // shows that the value does not wrap back into range.
  const Case cases[] = {
      {"10.0.0.1", 1, {10, 0, 0, 1}},
      {"255.255.255.255", 1, {255, 255, 255, 255}},
      {"10..0.1", 1, {10, 0, 0, 1}},
      {"...", 1, {0, 0, 0, 0}},
      {"010.000.0.01", 1, {10, 0, 0, 1}},
      {"10.0.0", 0, {}},
      {"10.0.0.256", 0, {}},
      {"10.0.0.1.5", 0, {}},
      {"10.0.0.1.", 0, {}},
      {"", 0, {}},
      {" 10.0.0.1", 0, {}},
      {"10.0.0.1 ", 0, {}},
      {"10.0.0.-1", 0, {}},
      {"10.0.0.99999999999999999999", 0, {}},
      {"1.2.3.4a", 0, {}},
  };
  for (const Case& c : cases) {
    // The sevens are a marker: a refused text must leave all four in place.
    Octets out = {7, 7, 7, 7};
    EXPECT_EQ(rl_parseIPv4(c.text, out.data()), c.expected) << c.text;
    if (c.expected == 1) {
      EXPECT_EQ(out, c.octets) << c.text;
    } else {
      // The extra parentheses keep the preprocessor from splitting the braced list into several
      // macro arguments at its commas.
      EXPECT_EQ(out, (Octets{7, 7, 7, 7})) << c.text << ": output changed on failure";
    }
  }
  Octets out;
  EXPECT_EQ(rl_parseIPv4(nullptr, out.data()), 0);
  EXPECT_EQ(rl_parseIPv4("1.2.3.4", nullptr), 0);
}

TEST(Ipv4SubnetTest, OctetArithmetic) {
  const Octets ip = {192, 168, 1, 77};
  // A mask that ends inside the third octet shows that bits are combined, not whole bytes.
  const Octets mask = {255, 255, 254, 0};
  // 192, 168, 1 and 77 are C0, A8, 01 and 4D in hexadecimal, first octet on top.
  EXPECT_EQ(rl_ipToLong(ip.data()), 0xC0A8014Du);
  Octets network, broadcast;
  // The function returns the output pointer it was given, which the test checks along with the
  // bytes.
  EXPECT_EQ(rl_calculateNetworkAddress(ip.data(), mask.data(), network.data()), network.data());
  // In the third octet 1 & 254 is 0. The broadcast address below gets 0 | 1 there and 255 in the
  // last.
  EXPECT_EQ(network, (Octets{192, 168, 0, 0}));
  EXPECT_EQ(rl_calculateBroadcastAddress(network.data(), mask.data(), broadcast.data()),
            broadcast.data());
  EXPECT_EQ(broadcast, (Octets{192, 168, 1, 255}));
}

TEST(Ipv4SubnetTest, SubnetFromIp) {
  char out[RL_IPV4_TEXT_SIZE];
  EXPECT_EQ(rl_getSubnetFromIP("192.168.1.77", "255.255.255.0", out), 1);
  EXPECT_STREQ(out, "192.168.1.0");
  // With all mask bits set, the network address is the address itself.
  EXPECT_EQ(rl_getSubnetFromIP("255.255.255.255", "255.255.255.255", out), 1);
  EXPECT_STREQ(out, "255.255.255.255");
  EXPECT_EQ(rl_getSubnetFromIP("192.168.1", "255.255.255.0", out), 0);
  // An unreadable mask fails the call just as the incomplete address before it does.
  EXPECT_EQ(rl_getSubnetFromIP("192.168.1.1", "mask", out), 0);
}

// One row for a check of three texts; a member may be null, and the helper then prints NULL in its
// place.
struct TripleCase {
  const char* a;
  const char* b;
  const char* c;
  int expected;
};

// The order of a, b and c follows the parameters of the function under test, so the mask stands
// last in the tables below.
void ExpectTriples(int (*predicate)(const char*, const char*, const char*),
                   std::initializer_list<TripleCase> cases, const char* name) {
  for (const TripleCase& t : cases) {
    EXPECT_EQ(predicate(t.a, t.b, t.c), t.expected)
        << name << "(" << (t.a ? t.a : "NULL") << ", " << (t.b ? t.b : "NULL") << ", "
        << (t.c ? t.c : "NULL") << ")";
  }
}

TEST(Ipv4SubnetTest, SameSubnet) {
  ExpectTriples(rl_areIPsInSameSubnet,
                {{"192.168.1.1", "192.168.1.200", "255.255.255.0", 1},
                 {"192.168.1.1", "192.168.2.1", "255.255.255.0", 0},
                 {"192.168.1.1", "192.168.2.1", "255.255.0.0", 1},
                 {"192.168.1.1", "192.168.1.2", "255.255.255", 0},
                 {nullptr, "192.168.1.2", "255.255.255.0", 0}},
                "rl_areIPsInSameSubnet");
}

TEST(Ipv4SubnetTest, StrIsSameNetworkReadsNumbersLikeScanf) {
  ExpectTriples(rl_str_issamenetwork,
                {{"192.168.1.1", "192.168.1.200", "255.255.255.0", 1},
                 {"192.168.1.1", "192.168.2.1", "255.255.255.0", 0},
                 // Blanks before a number and text after the fourth are read as scanf does.
                 {" 192. 168.1.1", "192.168.1.9 trailing", "255.255.255.0", 1},
                 {"192.168.1.256", "192.168.1.1", "255.255.255.0", 0},
                 {"192.168.1.-1", "192.168.1.1", "255.255.255.0", 0},
                 {"192.168.1.99999999999", "192.168.1.1", "255.255.255.0", 0},
                 // Fewer than four numbers never compare as equal networks.
                 {"192.168.1", "192.168.1", "255.255.255.0", 0},
                 {"", "", "", 0},
                 {"192.168.1.1", nullptr, "255.255.255.0", 0}},
                "rl_str_issamenetwork");
}

TEST(Ipv4SubnetTest, ConfigurableIp) {
  ExpectTriples(rl_isConfigurableIP,
                {{"192.168.1.0", "192.168.1.1", "255.255.255.0", 0},
                 {"192.168.1.255", "192.168.1.1", "255.255.255.0", 0},
                 {"192.168.1.77", "192.168.1.1", "255.255.255.0", 1},
                 {"192.168.2.77", "192.168.1.1", "255.255.255.0", 0},
                 {"192.168.1.77", "192.168.1.1", "bad", 0}},
                "rl_isConfigurableIP");
}

TEST(Ipv4SubnetTest, GatewayAndMasks) {
  EXPECT_EQ(rl_isGatewayIPValid("192.168.1.1", "255.255.255.0"), 1);
  // These two are the ends of the gateway's own network, with a host part of all zeros and of all
  // ones.
  EXPECT_EQ(rl_isGatewayIPValid("192.168.1.0", "255.255.255.0"), 0);
  EXPECT_EQ(rl_isGatewayIPValid("192.168.1.255", "255.255.255.0"), 0);
  EXPECT_EQ(rl_isGatewayIPValid("192.168.1.1", nullptr), 0);

  struct Case {
    const char* mask;
    int expected;
  };
  for (const Case& c : std::initializer_list<Case>{{"255.255.255.0", 1},
                                                   {"255.255.254.0", 1},
                                                   {"128.0.0.0", 1},
                                                   {"255.255.255.252", 1},
                                                   {"255.0.255.0", 0},
                                                   {"0.0.0.0", 0},
                                                   {"255.255.255.255", 0},
                                                   {"255.255.255.1", 0},
                                                   // 256 would wrap to 0 in a byte: not a mask.
                                                   {"255.255.256.0", 0},
                                                   {"255.255.-1.0", 0},
                                                   {"255.255.255", 0},
                                                   {"", 0},
                                                   {nullptr, 0}}) {
    EXPECT_EQ(rl_isValidSubnetMask(c.mask), c.expected) << (c.mask ? c.mask : "NULL");
  }

  EXPECT_EQ(rl_isEqualToRouterIP("10.0.0.1", "10.0.0.1"), 1);
  // Equal addresses written differently do not match, because the comparison is on the text.
  EXPECT_EQ(rl_isEqualToRouterIP("10.0.0.1", "10.0.0.01"), 0);
  EXPECT_EQ(rl_isEqualToRouterIP(nullptr, "10.0.0.1"), 0);
}

}  // namespace
