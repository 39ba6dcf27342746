// The serial line of the RS-485 port and plain device opening.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "board_io.h"
#include "board_requests.h"
#include "hwkit/hwkit_board.h"

namespace hwkit {
namespace {

speed_t SpeedOf(int baud) {
  switch (baud) {
    case 2400:
      return B2400;
    case 4800:
      return B4800;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    case 460800:
      return B460800;
    default:
      return B9600;
  }
}

void SetFraming(termios* tio, int bits, int parity, int stop) {
  tio->c_cflag |= CLOCAL | CREAD;
  tio->c_cflag &= ~(CSIZE | CRTSCTS);
  tio->c_cflag |= bits == 7 ? CS7 : CS8;
  switch (parity) {
    case 'O':
    case 'o':
      tio->c_cflag |= PARENB | PARODD;
      tio->c_iflag |= INPCK;
      break;
    case 'E':
    case 'e':
      tio->c_cflag |= PARENB;
      tio->c_cflag &= ~PARODD;
      tio->c_iflag |= INPCK;
      break;
    default:
      tio->c_cflag &= ~(PARENB | PARODD);
      tio->c_iflag &= ~INPCK;
      break;
  }
  if (stop == 2) {
    tio->c_cflag |= CSTOPB;
  } else {
    tio->c_cflag &= ~CSTOPB;
  }
}

void SetRaw(termios* tio) {
  tio->c_lflag &= ~(ICANON | ECHO | ECHOE | ECHONL | ISIG | IEXTEN);
  tio->c_oflag &= ~OPOST;
  tio->c_iflag &= ~(IXON | IXOFF | IXANY | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT);
  tio->c_cc[VMIN] = 0;
  tio->c_cc[VTIME] = 0;
}

}  // namespace
}  // namespace hwkit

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
  SetFraming(&tio, bits, parity, stop);
  SetRaw(&tio);
  cfsetispeed(&tio, SpeedOf(baud));
  cfsetospeed(&tio, SpeedOf(baud));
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
