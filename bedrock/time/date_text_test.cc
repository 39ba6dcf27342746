// Weekday names, reading and writing date-time texts, and the 12-hour clock.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bedrock/rl_time.h"

namespace bedrock_test {
namespace {

// Fields not named here start at zero, so the weekday lookup cannot be helped by a wday already
// filled in.
rl_tm_t Date(int year, int mon, int mday) {
  rl_tm_t t{};
  t.year = year;
  t.mon = mon;
  t.mday = mday;
  return t;
}

struct WeekdayCase {
  int year, mon, mday;
  const char* name;
};

TEST(WeekdayTest, NamesOfKnownDates) {
  // The dates cover a leap day and the day after it, the century years 1900 and 2100 that have no
  // leap day, and both ends of the accepted years. For 1 January of year 1 the month becomes 13
  // and the year 0: 1 + 26 + 8 + 0 + 1 = 36, which leaves 1, Monday.
  const WeekdayCase cases[] = {
      {2000, 1, 1, "Saturday"},   {2024, 2, 29, "Thursday"}, {2024, 3, 1, "Friday"},
      {2023, 12, 31, "Sunday"},   {1900, 3, 1, "Thursday"},  {2100, 2, 28, "Sunday"},
      {2024, 1, 1, "Monday"},     {2038, 1, 19, "Tuesday"},  {2024, 2, 1, "Thursday"},
      {1970, 1, 1, "Thursday"},   {9999, 12, 31, "Friday"},  {1, 1, 1, "Monday"},
      {2021, 9, 15, "Wednesday"},
  };
  for (const auto& c : cases) {
    rl_tm_t t = Date(c.year, c.mon, c.mday);
    const char* name = rl_get_weekday_by_yearday(&t);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, c.name) << c.year << "-" << c.mon << "-" << c.mday;
  }
}

TEST(WeekdayTest, ImpossibleDatesHaveNoName) {
  // The first seven dates each break one limit, just outside it except for the year -400; the last
  // has both month and day below range.
  const rl_tm_t cases[] = {Date(2024, 0, 1),  Date(2024, 13, 1), Date(2024, 1, 0),
                           Date(2024, 1, 32), Date(0, 1, 1),     Date(-400, 1, 1),
                           Date(10000, 1, 1), Date(2024, -5, -9)};
  for (const auto& t : cases) EXPECT_EQ(rl_get_weekday_by_yearday(&t), nullptr);
  EXPECT_EQ(rl_get_weekday_by_yearday(nullptr), nullptr);
}

// Buffers of a date-time text record, sized as the test asks.
struct TextBuffers {
  // The record points into these two vectors, so they must not be resized while it is in use, and
  // a copy of the whole struct would still point at the first one's buffers.
  std::vector<char> time_text;
  std::vector<char> date_text;
  rl_datetime_text_t record{};

  // Filling with 'x' leaves no terminator in the buffers and makes bytes that were never written
  // recognisable.
  TextBuffers(size_t time_size, size_t date_size, int mode, int format)
      : time_text(time_size, 'x'), date_text(date_size, 'x') {
    record = {time_text.data(), static_cast<int>(time_size), mode,
              date_text.data(), static_cast<int>(date_size), format};
  }
  // One byte more than the text makes room for the terminator. The delegated constructor has
  // already sized the vectors and set the pointers, so copying into them keeps the record valid.
  TextBuffers(const std::string& time, const std::string& date)
      : TextBuffers(time.size() + 1, date.size() + 1, RL_TIME_MODE_24H, 0) {
    memcpy(time_text.data(), time.c_str(), time.size() + 1);
    memcpy(date_text.data(), date.c_str(), date.size() + 1);
  }
};

// The six numbers are compared only when result is 0; in the refused cases they merely fill the
// row.
struct ParseCase {
  const char* time;
  const char* date;
  int result;
  int hour, min, sec, year, mon, mday;
};

TEST(ParseDateTimeTest, ReadsBothDateOrders) {
  // Refusals come from a missing number or a wrong separator: "12/31" yields two numbers, and
  // "31.12.2023" has no slash, so it is read year first and stops at the dot after 31.
  const ParseCase cases[] = {
      {"23:59:58", "12/31/2023", 0, 23, 59, 58, 2023, 12, 31},
      {"23:59:58", "2023-12-31", 0, 23, 59, 58, 2023, 12, 31},
      {"7:5:3", "1/2/2024", 0, 7, 5, 3, 2024, 1, 2},
      {"00:00:00", "2024-02-29 trailing", 0, 0, 0, 0, 2024, 2, 29},
      // Fields are read two (or four) digits at a time.
      {"123:45:67", "2023-12-31", -1, 0, 0, 0, 0, 0, 0},
      {"12:34", "2023-12-31", -1, 0, 0, 0, 0, 0, 0},
      {"", "2023-12-31", -1, 0, 0, 0, 0, 0, 0},
      {"12:34:56", "12/31", -1, 0, 0, 0, 0, 0, 0},
      {"12:34:56", "2023-12", -1, 0, 0, 0, 0, 0, 0},
      {"12:34:56", "31.12.2023", -1, 0, 0, 0, 0, 0, 0},
      {"12:34:56", "", -1, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TextBuffers text(c.time, c.date);
    // Eight different values make an unwanted write visible. The first is wday and the last msec,
    // the two fields the parser must leave alone.
    rl_tm_t t{1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(parse_date_time(&t, &text.record), c.result) << c.time << " " << c.date;
    if (c.result != 0) {
      rl_tm_t untouched{1, 2, 3, 4, 5, 6, 7, 8};
      // Comparing the whole record proves that nothing was stored before the failure, even when
      // the time text itself was good.
      EXPECT_EQ(memcmp(&t, &untouched, sizeof t), 0) << c.time << " " << c.date;
      continue;
    }
    EXPECT_EQ(t.hour, c.hour);
    EXPECT_EQ(t.min, c.min);
    EXPECT_EQ(t.sec, c.sec);
    EXPECT_EQ(t.year, c.year);
    EXPECT_EQ(t.mon, c.mon);
    EXPECT_EQ(t.mday, c.mday);
    EXPECT_EQ(t.wday, 1);
    EXPECT_EQ(t.msec, 8);
  }
}

TEST(ParseDateTimeTest, ReadsNoFurtherThanTheBufferSizes) {
  // Unterminated texts: only the bytes within the sizes count.
  TextBuffers text(8, 10, RL_TIME_MODE_24H, 0);
  // Exactly 8 and 10 characters fill the buffers, so no byte is left for a terminator and the
  // sizes alone end the texts.
  memcpy(text.time_text.data(), "12:34:56", 8);
  memcpy(text.date_text.data(), "2023-12-31", 10);
  rl_tm_t t{};
  ASSERT_EQ(parse_date_time(&t, &text.record), 0);
  EXPECT_EQ(t.sec, 56);
  EXPECT_EQ(t.mday, 31);

  // A '/' beyond the date's size does not choose the other order.
  std::vector<char> date = {'2', '0', '2', '3', '-', '0', '1', '-', '0', '2', '/', '\0'};
  // The size stays 10, which ends the text just before the slash. Had the slash counted, the
  // month-first pattern would have read 20, met a 2 instead of a slash and failed.
  text.record.date_text = date.data();
  ASSERT_EQ(parse_date_time(&t, &text.record), 0);
  EXPECT_EQ(t.year, 2023);

  // Six bytes give the year and a month of 0 but no day, so only two of the three numbers are
  // read.
  text.record.date_size = 6;  // "2023-0"
  EXPECT_EQ(parse_date_time(&t, &text.record), -1);
}

TEST(ParseDateTimeTest, MissingPartsAreRefused) {
  TextBuffers text("12:34:56", "2023-12-31");
  rl_tm_t t{};
  EXPECT_EQ(parse_date_time(nullptr, &text.record), -1);
  EXPECT_EQ(parse_date_time(&t, nullptr), -1);
  // Each copy starts again from the valid record and spoils one member, so a refusal has a single
  // possible cause.
  rl_datetime_text_t broken = text.record;
  broken.time_text = nullptr;
  EXPECT_EQ(parse_date_time(&t, &broken), -1);
  broken = text.record;
  broken.date_text = nullptr;
  EXPECT_EQ(parse_date_time(&t, &broken), -1);
  broken = text.record;
  broken.time_size = 0;
  EXPECT_EQ(parse_date_time(&t, &broken), -1);
  broken = text.record;
  broken.date_size = -1;
  EXPECT_EQ(parse_date_time(&t, &broken), -1);
}

struct AmPmCase {
  int hour;
  int hour12;
  const char* suffix;
};

TEST(AmPmTest, TwelveHourClock) {
  // Midnight and noon both show 12 and differ only in the suffix. The hours 24 and -1 are out of
  // range: no suffix is returned and the hour must stay as it was.
  const AmPmCase cases[] = {{0, 12, "AM"}, {1, 1, "AM"},   {11, 11, "AM"},    {12, 12, "PM"},
                            {13, 1, "PM"}, {23, 11, "PM"}, {24, 24, nullptr}, {-1, -1, nullptr}};
  for (const auto& c : cases) {
    rl_tm_t t{};
    t.hour = c.hour;
    const char* suffix = get_am_pm(RL_TIME_MODE_12H, &t);
    if (c.suffix == nullptr) {
      EXPECT_EQ(suffix, nullptr) << c.hour;
    } else {
      EXPECT_STREQ(suffix, c.suffix) << c.hour;
    }
    EXPECT_EQ(t.hour, c.hour12) << c.hour;
  }
}

TEST(AmPmTest, TwentyFourHourClockIsLeftAlone) {
  rl_tm_t t{};
  t.hour = 15;
  EXPECT_EQ(get_am_pm(RL_TIME_MODE_24H, &t), nullptr);
  // A mode that is neither of the two known ones is treated like the 24-hour clock: no suffix and
  // no change to the hour.
  EXPECT_EQ(get_am_pm(7, &t), nullptr);
  EXPECT_EQ(t.hour, 15);
  EXPECT_EQ(get_am_pm(RL_TIME_MODE_12H, nullptr), nullptr);
}

rl_tm_t LastSecondOf2023() {
  rl_tm_t t = Date(2023, 12, 31);
  t.hour = 23;
  t.min = 59;
  t.sec = 58;
  return t;
}

TEST(ChangeDateTimeFormatTest, EveryDateOrder) {
  // The position in this array is the date_format number, so the entries must keep the order of
  // the cases in WriteDate.
  const char* const dates[] = {"2023-12-31", "2023/12/31", "31-12-2023",
                               "31/12/2023", "Sun-31-12",  "Sun-12-31",
                               "12-31-2023", "12/31/2023", "Sun 31/12/2023"};
  rl_tm_t t = LastSecondOf2023();
  for (int format = 0; format < 9; ++format) {
    TextBuffers text(32, 32, RL_TIME_MODE_24H, format);
    // The suffix may be null here because only the 12-hour mode needs one.
    ASSERT_EQ(rl_change_date_time_format(&t, "Sun", nullptr, &text.record), 0) << format;
    EXPECT_STREQ(text.date_text.data(), dates[format]) << format;
    EXPECT_STREQ(text.time_text.data(), "23:59:58") << format;
  }
}

TEST(ChangeDateTimeFormatTest, TwelveHourTimeCarriesItsSuffix) {
  rl_tm_t t = LastSecondOf2023();
  TextBuffers text(32, 32, RL_TIME_MODE_12H, 2);
  // This call also turns t.hour from 23 into 11, so it has to come before the formatting call that
  // prints the hour.
  const char* suffix = get_am_pm(RL_TIME_MODE_12H, &t);
  ASSERT_EQ(rl_change_date_time_format(&t, "", suffix, &text.record), 0);
  EXPECT_STREQ(text.time_text.data(), "11:59:58 PM");
  EXPECT_STREQ(text.date_text.data(), "31-12-2023");
  // In 12-hour mode a missing suffix is an error rather than a time without one.
  EXPECT_EQ(rl_change_date_time_format(&t, "", nullptr, &text.record), -1);
}

TEST(ChangeDateTimeFormatTest, TextsAreCutToTheirBuffers) {
  rl_tm_t t = LastSecondOf2023();
  // The vectors hold exactly the sizes given, so the sanitizers see any
  // write beyond them.
  TextBuffers text(6, 4, RL_TIME_MODE_12H, 8);
  // One byte of each buffer goes to the terminator, leaving five characters of time and three of
  // date. Cutting is not an error, so the result is still 0. The hour stays 23 because get_am_pm
  // was not called.
  ASSERT_EQ(rl_change_date_time_format(&t, "a long prefix", "PM", &text.record), 0);
  EXPECT_STREQ(text.time_text.data(), "23:59");
  EXPECT_STREQ(text.date_text.data(), "a l");
}

TEST(ChangeDateTimeFormatTest, BadRequestsAreRefused) {
  rl_tm_t t = LastSecondOf2023();
  // The orders run from 0 to 8, so 9 is the first unknown one.
  TextBuffers text(32, 32, RL_TIME_MODE_24H, 9);
  // An unknown date format: the time is written, the date is not.
  EXPECT_EQ(rl_change_date_time_format(&t, "", nullptr, &text.record), -1);
  EXPECT_STREQ(text.time_text.data(), "23:59:58");
  // The fill byte is still there, so not even an empty string was written.
  EXPECT_EQ(text.date_text[0], 'x');

  text.record.date_format = 0;
  text.record.time_mode = 2;
  // A suffix is passed so that only the unknown time mode can cause the refusal.
  EXPECT_EQ(rl_change_date_time_format(&t, "", "AM", &text.record), -1);
  // The mode is made valid again; otherwise the null checks below would pass for the wrong reason.
  text.record.time_mode = RL_TIME_MODE_24H;
  EXPECT_EQ(rl_change_date_time_format(nullptr, "", nullptr, &text.record), -1);
  EXPECT_EQ(rl_change_date_time_format(&t, nullptr, nullptr, &text.record), -1);
  EXPECT_EQ(rl_change_date_time_format(&t, "", nullptr, nullptr), -1);
  rl_datetime_text_t broken = text.record;
  broken.date_size = 0;
  EXPECT_EQ(rl_change_date_time_format(&t, "", nullptr, &broken), -1);
  broken = text.record;
  broken.time_text = nullptr;
  EXPECT_EQ(rl_change_date_time_format(&t, "", nullptr, &broken), -1);
}

}  // namespace
}  // namespace bedrock_test
