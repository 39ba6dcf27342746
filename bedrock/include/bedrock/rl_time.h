/* Time values, broken-down local time, the fixed time and date texts, and the
 * system uptime.
 *
 * Status results are 0 for success and -1 for failure; every pointer argument
 * is checked. */
#ifndef BEDROCK_RL_TIME_H_
#define BEDROCK_RL_TIME_H_

#include <stdint.h>

#include "rl_export.h"

RL_BEGIN_DECLS

/* Seconds since the epoch and milliseconds (0..999). */
typedef struct rl_timeval {
  int sec;
  int msec;
} rl_timeval_t;

/* Broken-down local time. The month is 0..11 for rl_time_decode,
 * rl_get_parsedtime and rl_time_encode, and 1..12 (as written) for
 * parse_date_time, rl_get_weekday_by_yearday and rl_change_date_time_format. */
typedef struct rl_tm {
  int wday; /* 0 = Sunday */
  int mday;
  int mon;
  int year; /* four digits */
  int sec;
  int min;
  int hour; /* 0..23 */
  int msec;
} rl_tm_t;

/* Caller-owned buffers of a time text and a date text. */
typedef struct rl_datetime_text {
  char* time_text;
  int time_size;
  int time_mode; /* RL_TIME_MODE_12H or RL_TIME_MODE_24H */
  char* date_text;
  int date_size;
  int date_format; /* 0..8, see rl_change_date_time_format */
} rl_datetime_text_t;

enum { RL_TIME_MODE_12H = 0, RL_TIME_MODE_24H = 1 };

/* Formats of rl_get_timestring and rl_get_timestring2. */
enum {
  RL_TIMESTR_DATETIME = 0,    /* "YYYY-MM-DD hh:mm:ss" */
  RL_TIMESTR_US_DATE = 1,     /* "MM/DD/YYYY" */
  RL_TIMESTR_DATE = 2,        /* "YYYY-MM-DD" */
  RL_TIMESTR_US_DATETIME = 3, /* "MM/DD/YYYY hh:mm:ss" */
  RL_TIMESTR_TIME = 4,        /* "hh:mm:ss" */
  RL_TIMESTR_HOUR_MINUTE = 5  /* "hh:mm" */
};

/* Bytes that the output buffer of rl_get_timestring, rl_get_timestring2 and
 * rl_get_subtimestring must hold; no text written is longer. */
#define RL_TIME_STRING_SIZE 20

/* The current time; -1 when the clock cannot be read. */
RL_EXPORT int rl_gettimeofday(rl_timeval_t* out);
/* The current time in milliseconds since the epoch. */
RL_EXPORT int64_t rl_time_nowms(void);

/* Local-time breakdown of value (month 0..11, year with century, millisecond
 * from value). -1 when the time cannot be broken down. */
RL_EXPORT int rl_time_decode(const rl_timeval_t* value, rl_tm_t* record);
/* mktime of the record's year, month (0..11), day, hour, minute and second with
 * daylight saving off; the millisecond is copied. -1 when the moment does not
 * fit a time value. */
RL_EXPORT int rl_time_encode(const rl_tm_t* record, rl_timeval_t* out);
/* The current time decoded into record. */
RL_EXPORT int rl_get_parsedtime(rl_tm_t* record);

/* The current time, or value, as text in one of the RL_TIMESTR_ formats; out
 * holds RL_TIME_STRING_SIZE bytes. -1 for an unknown format. */
RL_EXPORT int rl_get_timestring(int format, char* out);
RL_EXPORT int rl_get_timestring2(int format, char* out, const rl_timeval_t* value);

/* to - from in whole seconds as "hh:mm:ss" (hours may exceed 99; a negative
 * difference gets a leading '-'); out holds RL_TIME_STRING_SIZE bytes. */
RL_EXPORT int rl_get_subtimestring(const rl_timeval_t* from, const rl_timeval_t* to, char* out);
/* to - from in whole seconds (limited to the range of int); -1 for NULL. */
RL_EXPORT int rl_get_subtimeint(const rl_timeval_t* from, const rl_timeval_t* to);

/* The whole seconds of system uptime from /proc/uptime; all bits set (-1)
 * when the file cannot be read or holds no number. */
RL_EXPORT unsigned int rl_get_uptime_seconds(void);

/* The English weekday name of the record's day, month (1..12) and year; NULL
 * for a NULL record, a month outside 1..12, a day outside 1..31 or a year
 * outside 1..9999. */
RL_EXPORT const char* rl_get_weekday_by_yearday(const rl_tm_t* record);

/* Reads "hh:mm:ss" from the time text and "MM/DD/YYYY" (when the date text
 * holds a '/') or "YYYY-MM-DD" from the date text into record's hour, minute,
 * second, month (1..12), day and year. Each text is read within its size. -1,
 * with record untouched, unless all six numbers were read. */
RL_EXPORT int parse_date_time(rl_tm_t* record, const rl_datetime_text_t* text);

/* For mode RL_TIME_MODE_12H: turns the record's hour (0..23) into the 12-hour
 * clock in place and returns "AM" or "PM". NULL for any other mode, a NULL
 * record or an hour outside 0..23 (the hour is left alone). */
RL_EXPORT const char* get_am_pm(int mode, rl_tm_t* record);

/* Writes the record's time into the time buffer ("hh:mm:ss" in 24-hour mode,
 * "hh:mm:ss <ampm>" in 12-hour mode) and its date (month 1..12) into the date
 * buffer in the text record's date format:
 *   0 "YYYY-MM-DD"  1 "YYYY/MM/DD"  2 "DD-MM-YYYY"  3 "DD/MM/YYYY"
 *   4 "<prefix>-DD-MM"  5 "<prefix>-MM-DD"  6 "MM-DD-YYYY"  7 "MM/DD/YYYY"
 *   8 "<prefix> DD/MM/YYYY"
 * Texts longer than a buffer are cut and terminated. -1 for a NULL record,
 * prefix or text record, missing buffers, sizes below 1, an unknown mode, 12-hour
 * mode without ampm, or an unknown date format (the time is then written). */
RL_EXPORT int rl_change_date_time_format(const rl_tm_t* record, const char* prefix,
                                         const char* ampm, const rl_datetime_text_t* text);

RL_END_DECLS

#endif /* BEDROCK_RL_TIME_H_ */
