// The serial line of the RS-485 port and plain device opening.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "board_io.h"
#include "board_requests.h"
#include "hwkit/hwkit_board.h"
#include "serial_termios.h"

using namespace hwkit;

extern "C" {

int hwkit_serial_open(int baud, int bits, int parity, int stop) {
  BoardIo& board = Board();
  const int fd = board.Open(kSerialLine, O_RDWR | O_NOCTTY);
  if (fd < 0) {
    printf("open %s err.\n", kSerialLine);
    return -1;
  }
  termios tio;
  if (tcgetattr(fd, &tio) != 0) {
    printf("tcgetattr err.");
    board.Close(fd);
    return -1;
  }
  ConfigureSerial(&tio, baud, bits, parity, stop);
  tcflush(fd, TCIFLUSH);
  if (tcsetattr(fd, TCSANOW, &tio) != 0) {
    printf("com set err.");
    board.Close(fd);
    return -1;
  }
  return fd;
}

// Flushes both directions, writes, lets the bytes leave the line and then
// drops what came in meanwhile (the half-duplex line's echo).
int hwkit_serial_write(int fd, const void* data, int len) {
  if (fd < 0 || data == nullptr || len <= 0) return -1;
  tcflush(fd, TCIOFLUSH);
  ssize_t written;
  do {
    written = write(fd, data, static_cast<size_t>(len));
  } while (written < 0 && errno == EINTR);
  if (written <= 0) {
    printf("serial write data err.");
    return -1;
  }
  tcdrain(fd);
  usleep(10 * 1000);
  tcflush(fd, TCIFLUSH);
  return static_cast<int>(written);
}

// Collects what arrives until at least 3 bytes are in, the buffer is full or
// seconds * 100 polls 10 ms apart have passed.
int hwkit_serial_read(int fd, void* buf, int size, int seconds) {
  if (fd < 0 || buf == nullptr || size <= 0) return -1;
  auto* bytes = static_cast<char*>(buf);
  const int polls = seconds > 0 ? seconds * 100 : 1;
  int total = 0;
  for (int poll = 0; poll < polls; ++poll) {
    const ssize_t got = read(fd, bytes + total, static_cast<size_t>(size - total));
    if (got > 0) total += static_cast<int>(got);
    if (total >= 3 || total == size) break;
    usleep(10 * 1000);
  }
  return total;
}

int hwkit_i2c_open(const char* path) {
  const int fd = path != nullptr ? Board().Open(path, O_RDWR) : -1;
  if (fd < 0) printf("open %s err.\n", path != nullptr ? path : "(null)");
  return fd;
}

}  // extern "C"
