// The fixed time texts and elapsed-time texts, for fixed time values.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "bedrock/rl_time.h"
#include "time_zone_fixture.h"

namespace bedrock_test {
namespace {

// This is 5 March 2024, 09:07:02. The texts are made from local time, so the expected hours hold
// only while the test's zone matches UTC.
constexpr int k5March2024At090702 = 1709629622;  // UTC

using TimeTextTest = TimeZoneTest;

struct FormatCase {
  int format;
  const char* text;
};

TEST_F(TimeTextTest, EveryFormatOfAFixedMoment) {
  const FormatCase cases[] = {
      {RL_TIMESTR_DATETIME, "2024-03-05 09:07:02"},
      {RL_TIMESTR_US_DATE, "03/05/2024"},
      {RL_TIMESTR_DATE, "2024-03-05"},
      {RL_TIMESTR_US_DATETIME, "03/05/2024 09:07:02"},
      {RL_TIMESTR_TIME, "09:07:02"},
      {RL_TIMESTR_HOUR_MINUTE, "09:07"},
  };
  // The 500 milliseconds must not show: none of the formats prints them or rounds by them.
  rl_timeval_t value{k5March2024At090702, 500};
  for (const auto& c : cases) {
    char out[RL_TIME_STRING_SIZE];
    ASSERT_EQ(rl_get_timestring2(c.format, out, &value), 0) << c.format;
    EXPECT_STREQ(out, c.text) << c.format;
  }
}

TEST_F(TimeTextTest, TheLongestTextsFitTheBuffer) {
  // The ends of the int range fall in 1901 and 2038, so the year keeps four digits and the text is
  // 10 + 1 + 8 = 19 characters.
  const rl_timeval_t extremes[] = {{INT_MIN, 0}, {INT_MAX, 0}};
  for (const auto& value : extremes) {
    char out[RL_TIME_STRING_SIZE];
    ASSERT_EQ(rl_get_timestring2(RL_TIMESTR_US_DATETIME, out, &value), 0);
    EXPECT_EQ(strlen(out), 19u) << out;
  }
}

TEST_F(TimeTextTest, UnknownFormatAndNullArgumentsAreRefused) {
  rl_timeval_t value{k5March2024At090702, 0};
  // The initial text shows at the end that no refused call wrote to the buffer.
  char out[RL_TIME_STRING_SIZE] = "kept";
  EXPECT_EQ(rl_get_timestring2(6, out, &value), -1);
  EXPECT_EQ(rl_get_timestring2(-1, out, &value), -1);
  // The current-time form hands its format on to rl_get_timestring2, so an unknown number is
  // refused there too.
  EXPECT_EQ(rl_get_timestring(6, out), -1);
  EXPECT_EQ(rl_get_timestring2(RL_TIMESTR_TIME, nullptr, &value), -1);
  EXPECT_EQ(rl_get_timestring2(RL_TIMESTR_TIME, out, nullptr), -1);
  EXPECT_EQ(rl_get_timestring(RL_TIMESTR_TIME, nullptr), -1);
  EXPECT_STREQ(out, "kept");
}

TEST_F(TimeTextTest, CurrentTimeHasTheShapeOfItsFormat) {
  char out[RL_TIME_STRING_SIZE];
  // The moment is not fixed here, so only the length and the places of some separators can be
  // checked.
  ASSERT_EQ(rl_get_timestring(RL_TIMESTR_DATETIME, out), 0);
  std::string text(out);
  ASSERT_EQ(text.size(), 19u);
  EXPECT_EQ(text.substr(4, 1), "-");
  EXPECT_EQ(text.substr(10, 1), " ");
  EXPECT_EQ(text.substr(13, 1), ":");
}

struct ElapsedCase {
  int from;
  int to;
  const char* text;
  int seconds;
};

TEST_F(TimeTextTest, ElapsedTime) {
  // Hours are not wrapped into days: 90061 seconds are 25 hours, 1 minute and 1 second. The full
  // int range spans 4294967295 seconds, which the text shows whole as 1193046 hours, 28 minutes
  // and 15 seconds, while the int result is clamped to INT_MAX or INT_MIN.
  const ElapsedCase cases[] = {
      {1000, 1000, "00:00:00", 0},
      {1000, 1059, "00:00:59", 59},
      {0, 3600, "01:00:00", 3600},
      {100, 100 + 90061, "25:01:01", 90061},
      {0, 360000, "100:00:00", 360000},
      {90061, 0, "-25:01:01", -90061},
      {INT_MIN, INT_MAX, "1193046:28:15", INT_MAX},
      {INT_MAX, INT_MIN, "-1193046:28:15", INT_MIN},
  };
  for (const auto& c : cases) {
    // The milliseconds differ on purpose: only the whole seconds are subtracted, so 1000 to 1059
    // is 59 and not 58.
    rl_timeval_t from{c.from, 999};
    rl_timeval_t to{c.to, 0};
    char out[RL_TIME_STRING_SIZE];
    ASSERT_EQ(rl_get_subtimestring(&from, &to, out), 0);
    EXPECT_STREQ(out, c.text) << c.from << " " << c.to;
    EXPECT_EQ(rl_get_subtimeint(&from, &to), c.seconds) << c.from << " " << c.to;
  }
}

TEST_F(TimeTextTest, ElapsedTimeRefusesNull) {
  rl_timeval_t value{};
  char out[RL_TIME_STRING_SIZE];
  EXPECT_EQ(rl_get_subtimestring(nullptr, &value, out), -1);
  EXPECT_EQ(rl_get_subtimestring(&value, nullptr, out), -1);
  EXPECT_EQ(rl_get_subtimestring(&value, &value, nullptr), -1);
  EXPECT_EQ(rl_get_subtimeint(nullptr, &value), -1);
  EXPECT_EQ(rl_get_subtimeint(&value, nullptr), -1);
}

}  // namespace
}  // namespace bedrock_test
