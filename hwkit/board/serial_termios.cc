// Line settings of the serial port.
#include "serial_termios.h"

namespace hwkit {
namespace {

// 9600 has no case of its own: it takes the default branch along with the unlisted rates, so 19200
// also yields B9600 and no error is reported.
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
  // CSIZE is a mask of several bits, so it is cleared before CS7 or CS8 is or-ed in; bits of an
  // earlier size would otherwise mix with the new one.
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
  // With ICANON off, these zeros make read() give 0 bytes when nothing is queued, so 0 does not
  // mean end of file.
  tio->c_cc[VMIN] = 0;
  tio->c_cc[VTIME] = 0;
}

}  // namespace

// Changes the struct alone: the port follows once the caller applies it, for example with
// tcsetattr. Flags not named here keep their values, so *tio must be filled in beforehand.
void ConfigureSerial(termios* tio, int baud, int bits, int parity, int stop) {
  SetFraming(tio, bits, parity, stop);
  SetRaw(tio);
  cfsetispeed(tio, SpeedOf(baud));
  cfsetospeed(tio, SpeedOf(baud));
}

}  // namespace hwkit
