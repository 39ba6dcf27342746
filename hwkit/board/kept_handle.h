// A board device kept open between calls, once per process.
#ifndef HWKIT_BOARD_KEPT_HANDLE_H_
#define HWKIT_BOARD_KEPT_HANDLE_H_

#include <mutex>

#include "board_io.h"

namespace hwkit {

class KeptHandle {
 public:
  explicit KeptHandle(const char* path) : path_(path) {}
  // The descriptor, opening the device on first use; -1 when it cannot be.
  int Get();
  // Closes it; 0, or -1 when it was not open.
  int Close();
  // One request on the kept descriptor, opening the device first when
  // `open_when_closed`; -1 (EBADF) when it is not open.
  int Ioctl(unsigned long request, void* arg, size_t size, bool open_when_closed);

 private:
  const char* path_;
  std::mutex mutex_;
  int fd_ = -1;
  BoardIo* board_ = nullptr;  // the board that opened fd_
};

}  // namespace hwkit

#endif  // HWKIT_BOARD_KEPT_HANDLE_H_
