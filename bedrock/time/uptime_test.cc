// The uptime read from fixed /proc/uptime texts, and from the running system.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "bedrock/rl_time.h"
#include "uptime_text.h"

namespace bedrock_test {
namespace {

struct UptimeCase {
  std::string text;
  unsigned int seconds;
};

TEST(UptimeTest, WholeSecondsOfTheFirstNumber) {
  const UptimeCase cases[] = {
      {"12345.67 54321.00\n", 12345},
      {"0.01 0.00\n", 0},
      {"7", 7},
      {"7 8", 7},
      {"4294967294.99 1.00\n", 4294967294u},
      // Nothing to read, or more than 32 bits: all bits set.
      {"", UINT_MAX},
      {".5 1.00", UINT_MAX},
      {" 12.00 1.00", UINT_MAX},
      {"-12.00 1.00", UINT_MAX},
      {"12x.00", UINT_MAX},
      {"4294967295.00 1.00", UINT_MAX},
      {"99999999999999999999999.00", UINT_MAX},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bedrock::UptimeSecondsFromText(c.text), c.seconds) << '"' << c.text << '"';
  }
}

TEST(UptimeTest, TextEndsAtItsLengthNotAtATerminator) {
  const char text[] = {'1', '2', '3', '4'};
  EXPECT_EQ(bedrock::UptimeSecondsFromText(std::string_view(text, 2)), 12u);
}

TEST(UptimeTest, RunningSystemHasAnUptime) {
  EXPECT_NE(rl_get_uptime_seconds(), UINT_MAX);
}

}  // namespace
}  // namespace bedrock_test
