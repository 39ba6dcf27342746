/*
 * Exercises range checks, the choice of neighbouring addresses and the change of a single octet,
 * mainly at the points where a result would leave 0 to 255. Expected texts are worked out by hand
 * in tables and compared with what the functions write into local buffers. Markers placed in those
 * buffers beforehand reveal writes on failure or beyond the given size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bedrock/rl_ipv4.h"

namespace {

TEST(Ipv4RangeTest, StartAndEnd) {
  EXPECT_EQ(rl_areStartAndEndIPsValid("192.168.1.10", "192.168.1.20"), 1);
  // Equal ends do not form a valid range, although rl_isIPInRange below accepts an address equal
  // to either end.
  EXPECT_EQ(rl_areStartAndEndIPsValid("192.168.1.20", "192.168.1.20"), 0);
  EXPECT_EQ(rl_areStartAndEndIPsValid("192.168.1.20", "192.168.1.10"), 0);
  EXPECT_EQ(rl_areStartAndEndIPsValid("192.168.1.10", "192.168.2.20"), 0);
  EXPECT_EQ(rl_areStartAndEndIPsValid("192.168.1.10", "192.168.1"), 0);

  EXPECT_EQ(rl_isIPInRange("192.168.1.10", "192.168.1.10", "192.168.1.20"), 1);
  EXPECT_EQ(rl_isIPInRange("192.168.1.20", "192.168.1.10", "192.168.1.20"), 1);
  EXPECT_EQ(rl_isIPInRange("192.168.1.21", "192.168.1.10", "192.168.1.20"), 0);
  // The address is inside although its last octet, 200, is above the 20 of the end, because whole
  // addresses are compared.
  EXPECT_EQ(rl_isIPInRange("192.168.0.200", "192.168.0.100", "192.168.1.20"), 1);
  EXPECT_EQ(rl_isIPInRange("192.168.1.15", nullptr, "192.168.1.20"), 0);
}

TEST(Ipv4RangeTest, GenerateTargetIps) {
  struct Case {
    const char* ip;
    int n;
    const char* first;
    const char* last;
  };
  // 246 + 10 reaches 256 and turns downwards, while 245 + 10 is 255 and still goes up. With 255
  // and n 0 the first address would be 256 and is held to 255. The large negative n gives 11 for
  // the first and a negative last, held to 0.
  const Case cases[] = {
      {"192.168.1.250", 10, "192.168.1.240", "192.168.1.249"},
      {"192.168.1.20", 10, "192.168.1.21", "192.168.1.30"},
      {"192.168.1.246", 10, "192.168.1.236", "192.168.1.245"},
      {"192.168.1.245", 10, "192.168.1.246", "192.168.1.255"},
      // Ranges wider than the octet stop at its ends instead of leaving it.
      {"192.168.1.100", 200, "192.168.1.0", "192.168.1.99"},
      {"192.168.1.255", 0, "192.168.1.255", "192.168.1.255"},
      {"255.255.255.10", -2147483647, "255.255.255.11", "255.255.255.0"},
  };
  for (const Case& c : cases) {
    char first[RL_IPV4_TEXT_SIZE] = "", last[RL_IPV4_TEXT_SIZE] = "";
    EXPECT_EQ(rl_generateTargetIPs(c.ip, first, last, c.n), 1) << c.ip;
    EXPECT_STREQ(first, c.first) << c.ip << " n " << c.n;
    EXPECT_STREQ(last, c.last) << c.ip << " n " << c.n;
  }
  char first[RL_IPV4_TEXT_SIZE] = "x", last[RL_IPV4_TEXT_SIZE] = "y";
  EXPECT_EQ(rl_generateTargetIPs("192.168.1", first, last, 10), 0);
  // The markers survive because the address is parsed before either output is written.
  EXPECT_STREQ(first, "x");
  EXPECT_STREQ(last, "y");
}

TEST(Ipv4RangeTest, ModifyIp) {
  struct Case {
    const char* before;
    int index;
    int delta;
    const char* after;
  };
  const Case cases[] = {
      {"10.0.0.250", 4, 10, "10.0.0.240"},
      {"10.0.0.1", 4, 10, "10.0.0.11"},
      {"10.0.0.5", 4, -10, "10.0.0.15"},
      {"10.0.0.1", 1, -5, "5.0.0.1"},
      {"10.0.0.1", 1, -15, "25.0.0.1"},
      // Out of range both ways: held to 255 or 1.
      {"10.0.0.100", 4, 300, "10.0.0.1"},
      {"10.0.0.100", 4, -300, "10.0.0.255"},
      {"10.0.0.5", 2, 2147483647, "10.1.0.5"},
      {"010.0.0.5", 3, 1, "10.0.1.5"},
      // Nothing changes for a bad index or a text that is not four numbers.
      {"10.0.0.5", 0, 1, "10.0.0.5"},
      {"10.0.0.5", 5, 1, "10.0.0.5"},
      {"10.0.0", 3, 1, "10.0.0"},
      {"a.b.c.d", 1, 1, "a.b.c.d"},
  };
  for (const Case& c : cases) {
    char buf[32];
    strcpy(buf, c.before);
    rl_modifyIp(buf, sizeof buf, c.index, c.delta);
    EXPECT_STREQ(buf, c.after) << c.before << " [" << c.index << "] + " << c.delta;
  }
  rl_modifyIp(nullptr, 16, 1, 1);
}

TEST(Ipv4RangeTest, ModifyIpStaysWithinSize) {
  // A number held at the end of int prints longer than the size allows.
  char buf[24];
  memset(buf, 'Z', sizeof buf);
  // The text takes 17 characters and a terminator, bytes 0 to 17, so byte 18 is the first that
  // must keep its 'Z'.
  strcpy(buf, "99999999999.0.0.1");
  rl_modifyIp(buf, 10, 4, 1);
  // The first number is held at 2147483647, and a size of 10 leaves room for nine of its digits.
  EXPECT_STREQ(buf, "214748364");
  EXPECT_EQ(buf[18], 'Z');
  char small[8] = "1.2.3.4";
  rl_modifyIp(small, 6, 4, 1);
  EXPECT_STREQ(small, "1.2.3");
}

}  // namespace
