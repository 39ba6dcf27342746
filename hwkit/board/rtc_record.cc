/*
 * Converts dates between the library's record and the kernel's form, which counts months from 0
 * and years from 1900. Neither direction checks ranges.
 */
#include "rtc_record.h"

namespace hwkit {

rtc_time KernelTimeOf(const hwkit_rtc_time_t& record) {
  rtc_time kernel{};
  kernel.tm_sec = record.second;
  kernel.tm_min = record.minute;
  kernel.tm_hour = record.hour;
  kernel.tm_mday = record.day;
  kernel.tm_wday = record.weekday;
  kernel.tm_mon = record.month - 1;
  // Century 20 and year 24 give 2024 - 1900 = 124.
  kernel.tm_year = record.century * 100 + record.year - 1900;
  return kernel;
}

hwkit_rtc_time_t RecordOf(const rtc_time& kernel) {
  hwkit_rtc_time_t record{};
  record.second = static_cast<unsigned char>(kernel.tm_sec);
  record.minute = static_cast<unsigned char>(kernel.tm_min);
  record.hour = static_cast<unsigned char>(kernel.tm_hour);
  record.day = static_cast<unsigned char>(kernel.tm_mday);
  record.weekday = static_cast<unsigned char>(kernel.tm_wday);
  record.month = static_cast<unsigned char>(kernel.tm_mon + 1);
  const bool this_century = kernel.tm_year >= 100 && kernel.tm_year <= 199;
  record.century = this_century ? 20 : 19;
  const int year = this_century ? kernel.tm_year - 100 : kernel.tm_year % 100;
  // The remainder of a negative year is negative in C++: -5 becomes 95. In the usual range, 124
  // gives century 20, year 24.
  record.year = static_cast<unsigned char>(year < 0 ? year + 100 : year);
  return record;
}

}  // namespace hwkit
