/*
 * Opens a device on first need and keeps its descriptor for later requests; one mutex guards the
 * descriptor together with the board that opened it.
 */
#include "kept_handle.h"

#include <fcntl.h>

#include <cerrno>

namespace hwkit {

int KeptHandle::Get() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ < 0) {
    BoardIo& board = Board();
    fd_ = board.Open(path_, O_RDWR);
    board_ = fd_ >= 0 ? &board : nullptr;
  }
  return fd_;
}

int KeptHandle::Close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ < 0) return -1;
  board_->Close(fd_);
  fd_ = -1;
  board_ = nullptr;
  return 0;
}

int KeptHandle::Ioctl(unsigned long request, void* arg, size_t size, bool open_when_closed) {
  // Get takes the same non-recursive mutex, so it must run before the lock below. Another thread
  // may close the device in between, hence the second check.
  if (open_when_closed && Get() < 0) return -1;
  std::lock_guard<std::mutex> lock(mutex_);
  if (fd_ < 0 || board_ == nullptr) {
    errno = EBADF;
    return -1;
  }
  return board_->Ioctl(fd_, request, arg, size);
}

}  // namespace hwkit
