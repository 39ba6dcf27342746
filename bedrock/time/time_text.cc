// The fixed text forms of a time value and of the time between two values.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "bedrock/rl_time.h"

namespace {

// Writes at most RL_TIME_STRING_SIZE bytes, terminator included. The fields
// come from the breakdown of an int second count, so every text fits.
RL_PRINTF(2, 3) int WriteText(char* out, const char* format, ...) {
  va_list args;
  va_start(args, format);
  vsnprintf(out, RL_TIME_STRING_SIZE, format, args);
  va_end(args);
  return 0;
}

// to - from in seconds, without overflow.
long long SecondsBetween(const rl_timeval_t& from, const rl_timeval_t& to) {
  return static_cast<long long>(to.sec) - from.sec;
}

}  // namespace

extern "C" {

int rl_get_timestring(int format, char* out) {
  rl_timeval_t now;
  if (rl_gettimeofday(&now) != 0) return -1;
  return rl_get_timestring2(format, out, &now);
}

int rl_get_timestring2(int format, char* out, const rl_timeval_t* value) {
  rl_tm_t t;
  if (out == nullptr || rl_time_decode(value, &t) != 0) return -1;
  int month = t.mon + 1;
  switch (format) {
    case RL_TIMESTR_DATETIME:
      return WriteText(out, "%04d-%02d-%02d %02d:%02d:%02d", t.year, month, t.mday, t.hour, t.min,
                       t.sec);
    case RL_TIMESTR_US_DATE:
      return WriteText(out, "%02d/%02d/%04d", month, t.mday, t.year);
    case RL_TIMESTR_DATE:
      return WriteText(out, "%04d-%02d-%02d", t.year, month, t.mday);
    case RL_TIMESTR_US_DATETIME:
      return WriteText(out, "%02d/%02d/%04d %02d:%02d:%02d", month, t.mday, t.year, t.hour, t.min,
                       t.sec);
    case RL_TIMESTR_TIME:
      return WriteText(out, "%02d:%02d:%02d", t.hour, t.min, t.sec);
    case RL_TIMESTR_HOUR_MINUTE:
      return WriteText(out, "%02d:%02d", t.hour, t.min);
    default:
      return -1;
  }
}

int rl_get_subtimestring(const rl_timeval_t* from, const rl_timeval_t* to, char* out) {
  if (from == nullptr || to == nullptr || out == nullptr) return -1;
  long long seconds = SecondsBetween(*from, *to);
  long long magnitude = llabs(seconds);
  // At most "-1193046:28:15": well within the buffer.
  return WriteText(out, "%s%02lld:%02lld:%02lld", seconds < 0 ? "-" : "", magnitude / 3600,
                   magnitude % 3600 / 60, magnitude % 60);
}

int rl_get_subtimeint(const rl_timeval_t* from, const rl_timeval_t* to) {
  if (from == nullptr || to == nullptr) return -1;
  long long seconds = SecondsBetween(*from, *to);
  if (seconds > INT_MAX) return INT_MAX;
  if (seconds < INT_MIN) return INT_MIN;
  return static_cast<int>(seconds);
}

}  // extern "C"
