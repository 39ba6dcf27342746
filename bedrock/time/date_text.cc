// Dates and times as the user reads and writes them: weekday names, the
// 12-hour clock and the nine date orders.
#include <cstdio>
#include <cstring>
#include <string>

#include "bedrock/rl_time.h"

namespace {

// Indexed by the remainder computed in rl_get_weekday_by_yearday, where 0 stands for Sunday; the
// order must not change.
constexpr const char* kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};

// The text of a caller's buffer up to its terminator or its size, whichever
// comes first.
std::string BoundedText(const char* buffer, int size) {
  // HasBuffers must have accepted the size first: a negative one would become a huge size_t here
  // and lift the bound.
  return std::string(buffer, strnlen(buffer, static_cast<size_t>(size)));
}

bool HasBuffers(const rl_datetime_text_t& text) {
  return text.time_text != nullptr && text.date_text != nullptr && text.time_size > 0 &&
         text.date_size > 0;
}

// Writes the date in one of the nine date orders; false for an unknown one.
bool WriteDate(const rl_tm_t& t, const char* prefix, int format, char* out, size_t size) {
  // Orders 4, 5 and 8 begin with the caller's prefix, and 4 and 5 leave the year out. snprintf
  // cuts a text that is too long and still terminates it, and a cut text counts as success.
  switch (format) {
    case 0:
      snprintf(out, size, "%04d-%02d-%02d", t.year, t.mon, t.mday);
      return true;
    case 1:
      snprintf(out, size, "%04d/%02d/%02d", t.year, t.mon, t.mday);
      return true;
    case 2:
      snprintf(out, size, "%02d-%02d-%04d", t.mday, t.mon, t.year);
      return true;
    case 3:
      snprintf(out, size, "%02d/%02d/%04d", t.mday, t.mon, t.year);
      return true;
    case 4:
      snprintf(out, size, "%s-%02d-%02d", prefix, t.mday, t.mon);
      return true;
    case 5:
      snprintf(out, size, "%s-%02d-%02d", prefix, t.mon, t.mday);
      return true;
    case 6:
      snprintf(out, size, "%02d-%02d-%04d", t.mon, t.mday, t.year);
      return true;
    case 7:
      snprintf(out, size, "%02d/%02d/%04d", t.mon, t.mday, t.year);
      return true;
    case 8:
      snprintf(out, size, "%s %02d/%02d/%04d", prefix, t.mday, t.mon, t.year);
      return true;
    default:
      return false;
  }
}

}  // namespace

extern "C" {

// Months run from 1 to 12 here, while rl_time_decode fills them from 0. The name returned is a
// static string that the caller must not free.
const char* rl_get_weekday_by_yearday(const rl_tm_t* record) {
  if (record == nullptr) return nullptr;
  int d = record->mday;
  int m = record->mon;
  int y = record->year;
  if (m < 1 || m > 12 || d < 1 || d > 31 || y < 1 || y > 9999) return nullptr;
  // January and February count as months 13 and 14 of the year before.
  if (m < 3) {
    m += 12;
    y -= 1;
  }
  // The term 3 * (m + 1) / 5, in whole numbers, follows the uneven month lengths; the year terms
  // add one day a year and one more per leap year. For 29 February 2024, m is 14 and y is 2023: 29
  // + 28 + 9 + 2023 + 505 - 20 + 5 + 1 = 2580, which leaves 4, Thursday.
  int w = (d + 2 * m + 3 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400 + 1) % 7;
  return kWeekdays[w];
}

int parse_date_time(rl_tm_t* record, const rl_datetime_text_t* text) {
  if (record == nullptr || text == nullptr || !HasBuffers(*text)) return -1;
  std::string time_text = BoundedText(text->time_text, text->time_size);
  std::string date_text = BoundedText(text->date_text, text->date_size);
  int hour, min, sec;
  // The widths are upper limits: "7:5:3" is read, but "123:45:67" yields 12 and then meets a 3
  // where the colon must be.
  if (sscanf(time_text.c_str(), "%02d:%02d:%02d", &hour, &min, &sec) != 3) return -1;
  int year, mon, mday;
  // A slash anywhere in the bounded text selects month/day/year; otherwise year-month-day is
  // expected. Text after the third number is ignored.
  int read = date_text.find('/') != std::string::npos
                 ? sscanf(date_text.c_str(), "%02d/%02d/%04d", &mon, &mday, &year)
                 : sscanf(date_text.c_str(), "%04d-%02d-%02d", &year, &mon, &mday);
  if (read != 3) return -1;
  // The record is written only after both texts have been read, so a refusal leaves it unchanged.
  // The wday and msec fields keep their old values even on success.
  record->hour = hour;
  record->min = min;
  record->sec = sec;
  record->year = year;
  record->mon = mon;
  record->mday = mday;
  return 0;
}

// Rewrites the record's hour as well as returning the suffix, so call it once per record: 15
// becomes 3 with "PM", and a second call would see 3 and answer "AM".
const char* get_am_pm(int mode, rl_tm_t* record) {
  if (mode != RL_TIME_MODE_12H || record == nullptr) return nullptr;
  int hour = record->hour;
  if (hour < 0 || hour > 23) return nullptr;
  if (hour == 0) {
    record->hour = 12;
    return "AM";
  }
  if (hour < 12) return "AM";
  if (hour > 12) record->hour = hour - 12;
  return "PM";
}

int rl_change_date_time_format(const rl_tm_t* record, const char* prefix, const char* ampm,
                               const rl_datetime_text_t* text) {
  if (record == nullptr || prefix == nullptr || text == nullptr || !HasBuffers(*text)) return -1;
  auto time_size = static_cast<size_t>(text->time_size);
  // The hour is printed as it stands in both modes; for the 12-hour clock get_am_pm has to convert
  // the record beforehand.
  if (text->time_mode == RL_TIME_MODE_24H) {
    snprintf(text->time_text, time_size, "%02d:%02d:%02d", record->hour, record->min, record->sec);
  } else if (text->time_mode == RL_TIME_MODE_12H && ampm != nullptr) {
    snprintf(text->time_text, time_size, "%02d:%02d:%02d %s", record->hour, record->min,
             record->sec, ampm);
  } else {
    return -1;
  }
  // The time text is already written by now, so an unknown date order returns -1 with the time
  // buffer changed and the date buffer untouched.
  return WriteDate(*record, prefix, text->date_format, text->date_text,
                   static_cast<size_t>(text->date_size))
             ? 0
             : -1;
}

}  // extern "C"
