// Breaking time values down into local time and encoding them back, with the
// zone fixed by the test.
#include <gtest/gtest.h>

#include <climits>

#include "bedrock/rl_time.h"
#include "time_zone_fixture.h"

namespace bedrock_test {
namespace {

constexpr int k5March2024At090702 = 1709629622;  // UTC
// This is 1 July 2024, 12:00:00, a moment when Central Europe is on summer time.
constexpr int k1July2024Noon = 1719835200;       // UTC

using TimeValueTest = TimeZoneTest;

TEST_F(TimeValueTest, DecodeFillsEveryFieldWithMonthFromZero) {
  // The 345 milliseconds play no part in the breakdown and must arrive in the record unchanged.
  rl_timeval_t value{k5March2024At090702, 345};
  rl_tm_t t{};
  ASSERT_EQ(rl_time_decode(&value, &t), 0);
  EXPECT_EQ(t.year, 2024);
  EXPECT_EQ(t.mon, 2);
  EXPECT_EQ(t.mday, 5);
  EXPECT_EQ(t.wday, 2);  // Tuesday
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.min, 7);
  EXPECT_EQ(t.sec, 2);
  EXPECT_EQ(t.msec, 345);
}

TEST_F(TimeValueTest, DecodeIsInLocalTime) {
  // The zone is one hour ahead of UTC in winter and two in summer, so 09:07 becomes hour 10 and
  // noon becomes hour 14.
  UseZone(kCentralEurope);
  rl_timeval_t winter{k5March2024At090702, 0};
  rl_timeval_t summer{k1July2024Noon, 0};
  rl_tm_t t{};
  ASSERT_EQ(rl_time_decode(&winter, &t), 0);
  EXPECT_EQ(t.hour, 10);
  ASSERT_EQ(rl_time_decode(&summer, &t), 0);
  EXPECT_EQ(t.hour, 14);
}

TEST_F(TimeValueTest, EncodeIsTheInverseOfDecode) {
  rl_timeval_t value{k5March2024At090702, 999};
  rl_tm_t t{};
  ASSERT_EQ(rl_time_decode(&value, &t), 0);
  rl_timeval_t back{};
  // The round trip is exact only because no summer time applies to this moment; the next test
  // shows the hour of difference when it does.
  ASSERT_EQ(rl_time_encode(&t, &back), 0);
  EXPECT_EQ(back.sec, value.sec);
  EXPECT_EQ(back.msec, 999);
}

TEST_F(TimeValueTest, EncodeTakesTheRecordAsStandardTime) {
  UseZone(kCentralEurope);
  // The values are wday, mday, mon, year, sec, min, hour and msec, with the month counted from 0,
  // so 6 is July.
  rl_tm_t noon_in_july{0, 1, 6, 2024, 0, 0, 14, 0};
  rl_timeval_t out{};
  ASSERT_EQ(rl_time_encode(&noon_in_july, &out), 0);
  // 14:00 read as CET (UTC+1), not as the summer time in force (UTC+2).
  EXPECT_EQ(out.sec, k1July2024Noon + 3600);
}

TEST_F(TimeValueTest, EncodeNormalisesOverflowingFields) {
  // Month 1 is February, and 2023 has no 29th. mktime carries the extra day over, so decoding
  // gives month 2, March, and day 1.
  rl_tm_t day_after_28_february{0, 29, 1, 2023, 0, 0, 0, 0};
  rl_timeval_t out{};
  ASSERT_EQ(rl_time_encode(&day_after_28_february, &out), 0);
  rl_tm_t t{};
  ASSERT_EQ(rl_time_decode(&out, &t), 0);
  EXPECT_EQ(t.mon, 2);
  EXPECT_EQ(t.mday, 1);
}

TEST_F(TimeValueTest, EncodeRefusesMomentsBeyondAnIntSecondCount) {
  // An int second count ends in January 2038, so the start of 2040 lies beyond it. The 7 in out
  // shows that a refusal stores nothing.
  rl_tm_t year_2040{0, 1, 0, 2040, 0, 0, 0, 0};
  rl_timeval_t out{7, 7};
  EXPECT_EQ(rl_time_encode(&year_2040, &out), -1);
  EXPECT_EQ(out.sec, 7);
}

TEST_F(TimeValueTest, NullArgumentsAreRefused) {
  rl_timeval_t value{};
  rl_tm_t t{};
  EXPECT_EQ(rl_gettimeofday(nullptr), -1);
  EXPECT_EQ(rl_time_decode(nullptr, &t), -1);
  EXPECT_EQ(rl_time_decode(&value, nullptr), -1);
  EXPECT_EQ(rl_time_encode(nullptr, &value), -1);
  EXPECT_EQ(rl_time_encode(&t, nullptr), -1);
  EXPECT_EQ(rl_get_parsedtime(nullptr), -1);
}

TEST_F(TimeValueTest, CurrentTimeFormsAgree) {
  // Taken first, so that the later reading cannot be smaller unless the system clock is set back
  // in between. Cutting to whole milliseconds only lowers this value, which keeps the comparison
  // valid.
  rl_timeval_t before{};
  ASSERT_EQ(rl_gettimeofday(&before), 0);
  int64_t now_ms = rl_time_nowms();
  rl_tm_t t{};
  ASSERT_EQ(rl_get_parsedtime(&t), 0);
  EXPECT_GE(before.msec, 0);
  EXPECT_LE(before.msec, 999);
  EXPECT_GE(now_ms, static_cast<int64_t>(before.sec) * 1000 + before.msec);
  EXPECT_GE(t.year, 2024);
  // The upper limit is 11 because rl_get_parsedtime goes through rl_time_decode and counts months
  // from 0.
  EXPECT_LE(t.mon, 11);
}

}  // namespace
}  // namespace bedrock_test
