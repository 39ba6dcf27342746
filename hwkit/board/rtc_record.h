// The library's 8-byte date and time record and the kernel's RTC time.
#ifndef HWKIT_BOARD_RTC_RECORD_H_
#define HWKIT_BOARD_RTC_RECORD_H_

#include <linux/rtc.h>

#include "hwkit/hwkit_board.h"

namespace hwkit {

// year = century * 100 + year - 1900, month 1..12 to 0..11.
rtc_time KernelTimeOf(const hwkit_rtc_time_t& record);
// Kernel years 100..199 are 2000..2099; any other year is 1900 + year % 100.
hwkit_rtc_time_t RecordOf(const rtc_time& kernel);

}  // namespace hwkit

#endif  // HWKIT_BOARD_RTC_RECORD_H_
