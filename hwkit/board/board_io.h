// The one seam between the library and the board's drivers. Every device
// node, proc and sys file of the board is reached through Board(): on the
// unit the drivers themselves, elsewhere the simulated board.
#ifndef HWKIT_BOARD_BOARD_IO_H_
#define HWKIT_BOARD_BOARD_IO_H_

#include <cstddef>
#include <optional>
#include <string>

namespace hwkit {

class BoardIo {
 public:
  virtual ~BoardIo() = default;
  // A descriptor of the board path (a device node, proc or sys file), or -1
  // with errno set.
  virtual int Open(const char* path, int flags) = 0;
  // One request on a descriptor from Open; `size` is the length of the
  // argument `arg` points to (0 for none). The ioctl result, errno on -1.
  virtual int Ioctl(int fd, unsigned long request, void* arg, size_t size) = 0;
  virtual int Close(int fd) = 0;
  // The file that stands for the board path, for commands that write it.
  virtual std::string FileFor(const char* path) = 0;
};

// The board in force: the simulated board when HWKIT_SIMBOARD_DIR names its
// directory and the board's drivers (/dev/hxmisc) are absent, else the real one.
BoardIo& Board();

inline constexpr char kSimBoardDirVariable[] = "HWKIT_SIMBOARD_DIR";

// The outcome of opening a device, issuing one request and closing it again.
struct DeviceResult {
  bool opened = false;
  int rc = -1;  // the request's result when opened
};
DeviceResult DeviceRequest(const char* device, unsigned long request, void* arg, size_t size);

// Up to `max` bytes of a board proc or sys file; nothing when it cannot be
// opened. `read_error` is set (errno) when it opened but could not be read.
std::optional<std::string> ReadBoardFile(const char* path, size_t max, int* read_error = nullptr);

}  // namespace hwkit

#endif  // HWKIT_BOARD_BOARD_IO_H_
