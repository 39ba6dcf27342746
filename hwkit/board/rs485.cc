// One command frame on the RS-485 line, then the caller's callback.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board_io.h"
#include "board_requests.h"
#include "hwkit/hwkit_board.h"
#include "logsink.h"
#include "rs485_frame.h"

using namespace hwkit;

// Picks a frame by the integer at the start of data, sends it, then returns whatever the callback
// returns. Each failure before the callback gives -1, and the callback is not run.
extern "C" int hwkit_rs485_server(const void* data, int len, hwkit_rs485_callback_t callback) {
  if (data == nullptr) {
    printf("data is null! ");
    return -1;
  }
  if (callback == nullptr || len < static_cast<int>(sizeof(int32_t))) {
    rl_log_err("hwkit_rs485_server: no callback or no frame index (len %d)", len);
    return -1;
  }
  uint8_t block[HWKIT_RS485_BLOCK_SIZE] = {};
  // Shorter input is padded with zeros and longer input is cut to the block size, so the callback
  // gets a full block either way.
  memcpy(block, data, static_cast<size_t>(std::min(len, HWKIT_RS485_BLOCK_SIZE)));
  int32_t word;
  memcpy(&word, block, sizeof word);
  rl_log_debug("tindex:%d\n", word);
  constexpr int32_t kFirstCommand = 0x390101;
  // Widened to 64 bits because a very negative word would overflow the 32-bit subtraction. For
  // example, 0x390103 gives index 2, which switches coil 1 on.
  const int64_t index = static_cast<int64_t>(word) - kFirstCommand;
  if (index < 0 || index >= kRs485Frames) {
    rl_log_err("hwkit_rs485_server: frame index %lld out of range", static_cast<long long>(index));
    return -1;
  }

  const int serial = hwkit_serial_open(9600, 8, 'N', 1);
  if (serial < 0) {
    printf("open serial failed! \n");
    return -1;
  }
  BoardIo& board = Board();
  const int control = board.Open(kMcu, O_RDWR);
  if (control < 0) {
    printf("open rs485 control failed! \n");
    board.Close(serial);
    return -1;
  }

  // The line must be in transmit mode before the write and back in receive mode before the answer
  // is read; the failure path below restores it too.
  board.Ioctl(control, kRs485Transmit, nullptr, 0);
  const Rs485Frame frame = Rs485CommandFrame(static_cast<int>(index));
  if (hwkit_serial_write(serial, frame.data(), static_cast<int>(frame.size())) <= 0) {
    printf("serial write data err.\n");
    board.Ioctl(control, kRs485Receive, nullptr, 0);
    board.Close(control);
    board.Close(serial);
    return -1;
  }
  usleep(20 * 1000);
  tcflush(serial, TCIFLUSH);
  board.Ioctl(control, kRs485Receive, nullptr, 0);

  uint8_t answer[8];
  // The answer is neither checked nor passed on; the callback runs even if nothing arrived.
  hwkit_serial_read(serial, answer, sizeof answer, 2);

  const int result = callback(block, HWKIT_RS485_BLOCK_SIZE, block);
  board.Close(control);
  board.Close(serial);
  return result;
}
