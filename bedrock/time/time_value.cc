// Time values and their local-time breakdown.
#include <sys/time.h>

#include <climits>
#include <ctime>

#include "bedrock/rl_time.h"

extern "C" {

int rl_gettimeofday(rl_timeval_t* out) {
  if (out == nullptr) return -1;
  struct timeval now;
  if (gettimeofday(&now, nullptr) != 0) return -1;
  out->sec = static_cast<int>(now.tv_sec);
  // Whole division drops the rest: 345999 microseconds become 345, and the result stays within 0
  // to 999.
  out->msec = static_cast<int>(now.tv_usec / 1000);
  return 0;
}

int64_t rl_time_nowms(void) {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // The seconds are widened before the multiplication, so the product is formed in 64 bits
  // whatever the width of time_t.
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int rl_time_decode(const rl_timeval_t* value, rl_tm_t* record) {
  if (value == nullptr || record == nullptr) return -1;
  time_t seconds = value->sec;
  struct tm local;
  if (localtime_r(&seconds, &local) == nullptr) return -1;
  record->wday = local.tm_wday;
  record->mday = local.tm_mday;
  // The month stays 0 to 11 as in struct tm, while the year is made a full one. rl_get_timestring2
  // adds the 1 itself, and rl_time_encode expects the month from 0 again.
  record->mon = local.tm_mon;
  record->year = local.tm_year + 1900;
  record->sec = local.tm_sec;
  record->min = local.tm_min;
  record->hour = local.tm_hour;
  record->msec = value->msec;
  return 0;
}

int rl_time_encode(const rl_tm_t* record, rl_timeval_t* out) {
  if (record == nullptr || out == nullptr) return -1;
  struct tm local = {};
  local.tm_year = record->year - 1900;
  local.tm_mon = record->mon;
  local.tm_mday = record->mday;
  local.tm_hour = record->hour;
  local.tm_min = record->min;
  local.tm_sec = record->sec;
  // Zero makes mktime read the fields as standard time. A July time decoded under summer time
  // therefore encodes to one hour later than it began.
  local.tm_isdst = 0;
  time_t seconds = mktime(&local);
  // The range check comes before the cast, so a moment after January 2038 is refused instead of
  // wrapping, and out is left unchanged.
  if (seconds == static_cast<time_t>(-1) || seconds < INT_MIN || seconds > INT_MAX) return -1;
  out->sec = static_cast<int>(seconds);
  out->msec = record->msec;
  return 0;
}

int rl_get_parsedtime(rl_tm_t* record) {
  rl_timeval_t now;
  if (record == nullptr || rl_gettimeofday(&now) != 0) return -1;
  return rl_time_decode(&now, record);
}

}  // extern "C"
