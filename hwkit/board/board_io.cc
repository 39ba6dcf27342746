// The real board and the choice between it and the simulated board.
#include "board_io.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "sim_board.h"

namespace hwkit {
namespace {

class RealBoard : public BoardIo {
 public:
  // O_CLOEXEC keeps the descriptor from passing to programs the process starts.
  int Open(const char* path, int flags) override { return open(path, flags | O_CLOEXEC); }
  int Ioctl(int fd, unsigned long request, void* arg, size_t) override {
    return ioctl(fd, request, arg);
  }
  int Close(int fd) override { return close(fd); }
  std::string FileFor(const char* path) override { return path; }
};

constexpr char kBoardDriver[] = "/dev/hxmisc";

}  // namespace

BoardIo& Board() {
  // Neither board is ever deleted, so the returned reference stays valid until the process ends.
  static RealBoard* const real = new RealBoard;
  const char* dir = getenv(kSimBoardDirVariable);
  if (dir == nullptr || *dir == '\0' || access(kBoardDriver, F_OK) == 0) return *real;
  static SimBoard* const sim = new SimBoard(dir);
  // The object is built only once, so a later change of the variable reaches it through SetDir.
  sim->SetDir(dir);
  return *sim;
}

DeviceResult DeviceRequest(const char* device, unsigned long request, void* arg, size_t size) {
  BoardIo& board = Board();
  DeviceResult result;
  const int fd = board.Open(device, O_RDWR);
  // rc keeps its preset -1, and errno still tells why Open failed.
  if (fd < 0) return result;
  result.opened = true;
  result.rc = board.Ioctl(fd, request, arg, size);
  // Close may change errno, and callers need the value the request left.
  const int saved = errno;
  board.Close(fd);
  errno = saved;
  return result;
}

std::optional<std::string> ReadBoardFile(const char* path, size_t max, int* read_error) {
  if (read_error != nullptr) *read_error = 0;
  BoardIo& board = Board();
  const int fd = board.Open(path, O_RDONLY);
  if (fd < 0) return std::nullopt;
  std::string text(max, '\0');
  size_t got = 0;
  while (got < max) {
    const ssize_t n = read(fd, &text[got], max - got);
    if (n < 0 && errno == EINTR) continue;
    // Bytes read before an error are still returned; read_error is what tells the caller that the
    // text was cut short.
    if (n < 0 && read_error != nullptr) *read_error = errno;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  board.Close(fd);
  text.resize(got);
  return text;
}

}  // namespace hwkit
