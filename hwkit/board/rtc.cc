// The real-time clock: every setting and reading of it goes through the
// board seam, so that off the board the simulated board's RTC answers.
#include <fcntl.h>

#include <cerrno>

#include "board_io.h"
#include "board_requests.h"
#include "hwkit/hwkit_board.h"
#include "logsink.h"
#include "rtc_record.h"

namespace hwkit {
namespace {

// -1 when the RTC cannot be opened, -2 when the request fails, else 0.
int RtcRequest(unsigned long request, rtc_time* kernel, const char* request_name,
               const char* caller) {
  BoardIo& board = Board();
  const int fd = board.Open(kRtc, O_RDWR);
  if (fd < 0) {
    rl_log_err("%s %d:open %s failed, errno=%d", caller, __LINE__, kRtc, errno);
    return -1;
  }
  int result = 0;
  if (board.Ioctl(fd, request, kernel, sizeof *kernel) < 0) {
    rl_log_err("%s %d:ioctl fd(%d) %s %s failed!!!, errno=%d", caller, __LINE__, fd, kRtc,
               request_name, errno);
    result = -2;
  }
  board.Close(fd);
  return result;
}

}  // namespace
}  // namespace hwkit

using namespace hwkit;

extern "C" {

int hwkit_current_time_update(const hwkit_rtc_time_t* time) {
  if (time == nullptr) return -1;
  rtc_time kernel = KernelTimeOf(*time);
  return RtcRequest(RTC_SET_TIME, &kernel, "RTC_SET_TIME", __func__);
}

int hwkit_current_time_read(hwkit_rtc_time_t* time) {
  if (time == nullptr) return -1;
  rtc_time kernel{};
  const int result = RtcRequest(RTC_RD_TIME, &kernel, "RTC_RD_TIME", __func__);
  if (result == 0) *time = RecordOf(kernel);
  return result;
}

}  // extern "C"
