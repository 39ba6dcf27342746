// The hardware watchdog through the standard Linux watchdog requests.
#include <fcntl.h>
#include <linux/watchdog.h>

#include "board_io.h"
#include "board_requests.h"
#include "hwkit/hwkit_board.h"
#include "logsink.h"

using namespace hwkit;

extern "C" {

// The caller owns the descriptor and hands it to the functions below.
int hwkit_open_wtd(int timeout) {
  BoardIo& board = Board();
  const int fd = board.Open(kWatchdog, O_RDWR);
  if (fd < 0) {
    rl_log_err("can't open device %s", kWatchdog);
    return -1;
  }
  constexpr int kDefaultTimeout = 60;
  // Zero is passed on to the driver; negative values select the default.
  int seconds = timeout < 0 ? kDefaultTimeout : timeout;
  // A refused timeout is logged but the descriptor is still returned, since the device is open.
  if (board.Ioctl(fd, WDIOC_SETTIMEOUT, &seconds, sizeof seconds) < 0) {
    rl_log_err("%s: WDIOC_SETTIMEOUT %d failed", kWatchdog, seconds);
  }
  return fd;
}

int hwkit_keep_alive_wtd(int fd) {
  if (fd < 0) return -1;
  int dummy = 0;
  return Board().Ioctl(fd, WDIOC_KEEPALIVE, &dummy, sizeof dummy) < 0 ? -1 : 0;
}

int hwkit_enable_wtd(int fd, int on) {
  if (fd < 0) return -1;
  int options = on ? WDIOS_ENABLECARD : WDIOS_DISABLECARD;
  return Board().Ioctl(fd, WDIOC_SETOPTIONS, &options, sizeof options) < 0 ? -1 : 0;
}

int hwkit_close_wtd(int fd) {
  if (fd < 0) return -1;
  // Disabled first because closing a Linux watchdog can leave its timer running, which would reset
  // the board. The descriptor is closed even if this fails.
  hwkit_enable_wtd(fd, 0);
  return Board().Close(fd);
}

}  // extern "C"
