// Line settings of the serial port.
#ifndef HWKIT_BOARD_SERIAL_TERMIOS_H_
#define HWKIT_BOARD_SERIAL_TERMIOS_H_

#include <termios.h>

namespace hwkit {

// 2400, 4800, 9600, 57600, 115200 or 460800 baud (else 9600); 7 or 8 data
// bits (else 8); parity 'N', 'O' or 'E' (else none); 1 or 2 stop bits (else
// 1); receiver on, modem lines ignored, raw, reads return at once.
void ConfigureSerial(termios* tio, int baud, int bits, int parity, int stop);

}  // namespace hwkit

#endif  // HWKIT_BOARD_SERIAL_TERMIOS_H_
