// The keypad's input device.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "board_io.h"
#include "board_requests.h"
#include "hwkit/hwkit_board.h"
#include "key_event.h"
#include "logsink.h"

namespace hwkit {
namespace {

int OpenKeypad(int flags) {
  const int fd = Board().Open(kKeypad, O_RDONLY | flags);
  if (fd < 0) rl_log_crit("can't open %s\n", kKeypad);
  return fd;
}

}  // namespace
}  // namespace hwkit

using namespace hwkit;

extern "C" {

int hwkit_open_keypad(void) {
  return OpenKeypad(0);
}
// With O_NONBLOCK, hwkit_read_key on this descriptor returns -1 at once when no event is waiting,
// instead of blocking.
int hwkit_open_keypad_MainBordTest(void) {
  return OpenKeypad(O_NONBLOCK);
}

int hwkit_read_key(int fd, int result[2]) {
  if (fd < 0 || result == nullptr) return -1;
  BoardInputEvent event;
  ssize_t got;
  // A signal that interrupts the read is not a failure, so the read is repeated.
  do {
    got = read(fd, &event, sizeof event);
  } while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(sizeof event)) return -1;
  if (!DecodeKeyEvent(event, result)) {
    // Marks an event that was consumed but has no decoding; after a failed or short read, result
    // keeps its old contents.
    result[0] = -1;
    return -1;
  }
  return 0;
}

int hwkit_close_keypad(int fd) {
  if (fd < 0) return -1;
  return Board().Close(fd);
}

}  // extern "C"
