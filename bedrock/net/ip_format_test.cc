/*
 * Pins which address texts are accepted or refused and what the editing functions leave in the
 * caller's buffer. Checks that take one text share a table helper, which receives the function and
 * its rows. Functions that modify their argument have before and after tables, and each row is
 * copied into a writable array first because string literals must not be changed. Refused inputs
 * are tested as closely as accepted ones, since callers can see whether their buffers were
 * touched.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "bedrock/rl_ipv4.h"

namespace {

struct PredicateCase {
  const char* text;  // may be NULL
  int expected;
};

// Takes the check as a plain function pointer, so one loop serves several functions. EXPECT_EQ
// does not stop the test, so later rows still run after a mismatch, and name tells which check
// failed.
void ExpectAll(int (*predicate)(const char*), std::initializer_list<PredicateCase> cases,
               const char* name) {
  for (const PredicateCase& c : cases) {
    EXPECT_EQ(predicate(c.text), c.expected) << name << "(" << (c.text ? c.text : "NULL") << ")";
  }
}

TEST(IpFormatTest, CheckIpFormatAndValidAddress) {
  ExpectAll(CheckIpFormat,
            {{"192.168.1.1", 1},
             {"0192.0168.0001.0255", 1},
             {"0.0.0.0", 1},
             {"192.168.1.256", 0},
             {"01921.168.1.1", 0},
             {"192.168.1", 0},
             {"192.168.1.1.1", 0},
             {"192.168..1", 0},
             {"192.168.1.1 ", 0},
             {"a.b.c.d", 0},
             {"", 0},
             {nullptr, 0}},
            "CheckIpFormat");
  // Both all-but-zero rows pass the format check and are then refused by exact comparison; "x"
  // already fails the format check.
  ExpectAll(IsValidIpAddr,
            {{"192.168.1.1", 1}, {"0.0.0.0", 0}, {"0.0.0.1", 0}, {"0.0.0.2", 1}, {"x", 0}},
            "IsValidIpAddr");
}

TEST(IpFormatTest, NetworkSegment) {
  EXPECT_EQ(CheckNetworkSegment("192.168.1.1", "192.168.1.200"), 1);
  EXPECT_EQ(CheckNetworkSegment("192.168.1.1", "192.168.2.1"), 0);
  // The part before the last '.' must be longer than 4 characters.
  EXPECT_EQ(CheckNetworkSegment("1.1.1.1", "1.1.1.2"), 1);
  // The prefixes are "1.1.01" and "1.1.1", six characters against five, so they differ although
  // their numbers agree.
  EXPECT_EQ(CheckNetworkSegment("1.1.01.1", "1.1.1.2"), 0);
  // The second text has three groups and is refused before any prefix is measured.
  EXPECT_EQ(CheckNetworkSegment("192.168.1.1", "192.168.1"), 0);
  EXPECT_EQ(CheckNetworkSegment(nullptr, "192.168.1.1"), 0);
}

TEST(IpFormatTest, IsIPAddrFormat) {
  struct Case {
    const char* before;
    int expected;
    const char* after;
  };
  // A refused row still shows the trimming: two blanks become an empty text. "192*168*1" keeps its
  // stars because the replacement takes place in a copy.
  const Case cases[] = {
      {"192.168.1.20", 1, "192.168.1.20"},
      {" \t192.168.1.20 ", 1, "192.168.1.20"},
      {"192*168*1*20", 1, "192.168.1.20"},
      {"192*168.1*20", 1, "192.168.1.20"},
      {"192*168*1", 0, "192*168*1"},
      {"192.168.1.256", 0, "192.168.1.256"},
      {"host.example", 0, "host.example"},
      {"  ", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    // strcpy does not check the size, so a row added to the table must fit in 64 bytes with its
    // terminator.
    char text[64];
    strcpy(text, c.before);
    EXPECT_EQ(IsIPAddrFormat(text, sizeof text), c.expected) << c.before;
    EXPECT_STREQ(text, c.after) << c.before;
  }
  EXPECT_EQ(IsIPAddrFormat(nullptr, 16), 0);
  // A text far longer than anything tried is refused without harm.
  std::string long_text(1000, '*');
  // The added 1 counts the terminator that std::string keeps behind its characters.
  EXPECT_EQ(IsIPAddrFormat(long_text.data(), static_cast<int>(long_text.size() + 1)), 0);
}

TEST(IpFormatTest, IpOrIpPort) {
  ExpectAll(IsValidIpOrIPPort,
            {{"10.0.0.1", 1},
             {"10.0.0.1:5060", 1},
             {"999.0.0.1:1", 1},
             {"10.0.0.1:", 0},
             {"10.0.0.1:123456", 0},
             {"10.0.0.1:50a", 0},
             {"10.0.0", 0},
             {"1000.0.0.1", 0},
             {" 10.0.0.1", 0},
             {"", 0},
             {nullptr, 0}},
            "IsValidIpOrIPPort");
}

TEST(IpFormatTest, PublicNetworkAndDomainName) {
  // The answer is 1 for non-null text that is not an IPv4 literal, which includes "10.0.0" and the
  // empty text.
  ExpectAll(IsPubilcNetWork,
            {{"server.example", 1}, {"10.0.0.1", 0}, {"10.0.0", 1}, {"", 1}, {nullptr, 0}},
            "IsPubilcNetWork");
  // The refused names fail at different steps: ".example" and "-host" on the first character,
  // "host." on the last, and the ones with '_', a blank or ';' in the character loop.
  ExpectAll(rl_is_domain_name,
            {{"server.example", 1},
             {"my-host", 1},
             {"10.0.0.1", 1},
             {"a", 1},
             {".example", 0},
             {"-host", 0},
             {"host.", 0},
             {"host_name", 0},
             {"host name", 0},
             {"host;reboot", 0},
             {"", 0},
             {nullptr, 0}},
            "rl_is_domain_name");
}

TEST(IpFormatTest, StrimIPStandardFormat) {
  struct Case {
    const char* before;
    const char* after;
  };
  // The last three rows stay as they were because IsValidIpAddr refuses them. Stars are not
  // converted here, since that check comes before IsIPAddrFormat.
  for (const Case& c : std::initializer_list<Case>{{"192.168.001.010", "192.168.1.10"},
                                                   {"0010.0.0.0255", "10.0.0.255"},
                                                   {"192.168.1.10", "192.168.1.10"},
                                                   {"0.0.0.1", "0.0.0.1"},
                                                   {"192.168.1", "192.168.1"},
                                                   {"192*168*1*1", "192*168*1*1"}}) {
    char text[32];
    strcpy(text, c.before);
    StrimIPStandardFormat(text, sizeof text);
    EXPECT_STREQ(text, c.after) << c.before;
  }
  StrimIPStandardFormat(nullptr, 16);
}

TEST(IpFormatTest, SplitIpAndPort) {
  // The starting text and -7 are markers: a write on a failing call would show up as a changed
  // value.
  char ip[16] = "untouched";
  int port = -7;
  EXPECT_EQ(SplitIpAndPort("10.0.0.1:5060", ip, sizeof ip, &port), 0);
  EXPECT_STREQ(ip, "10.0.0.1");
  EXPECT_EQ(port, 5060);

  // Without ':' nothing is written.
  strcpy(ip, "untouched");
  port = -7;
  EXPECT_EQ(SplitIpAndPort("10.0.0.1", ip, sizeof ip, &port), -1);
  EXPECT_STREQ(ip, "untouched");
  EXPECT_EQ(port, -7);

  // A long host part is cut to the buffer, the port still read.
  char small[8];
  // Seven characters and the terminator fill the 8 bytes.
  EXPECT_EQ(SplitIpAndPort("192.168.100.200:80", small, sizeof small, &port), 0);
  EXPECT_STREQ(small, "192.168");
  EXPECT_EQ(port, 80);

  EXPECT_EQ(SplitIpAndPort("10.0.0.1:", ip, sizeof ip, &port), 0);
  // No digits after the colon read as 0, and a number too large for int is held at INT_MAX;
  // neither makes the call fail.
  EXPECT_EQ(port, 0);
  EXPECT_EQ(SplitIpAndPort("10.0.0.1:99999999999999", ip, sizeof ip, &port), 0);
  EXPECT_EQ(port, INT_MAX);
  EXPECT_EQ(SplitIpAndPort(nullptr, ip, sizeof ip, &port), -1);
  // A size of 0 has no room even for a terminator, so the call is refused.
  EXPECT_EQ(SplitIpAndPort("a:1", ip, 0, &port), -1);
}

}  // namespace
