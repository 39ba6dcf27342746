// The simulated board: stands in for the board's drivers where they are
// absent. Its state is the directory it is given:
//   DIR/dev/..., DIR/proc/..., DIR/sys/...  the board's files: a device node
//       exists when its file does; proc and sys files hold their text;
//       DIR/dev/input/event0 holds 16-byte key events, DIR/dev/ttyS2 may be a
//       link to a pseudo-terminal.
//   DIR/requests  every request, one line each: "DEVICE 0xREQUEST HEX", HEX
//       the argument's bytes as they reach the driver ("-" for none).
//   DIR/inputs/NAME  answers of the reading requests (adc0..adc8, hook,
//       relay_state, pc_port, jig): one decimal value a line; each request
//       takes the first line, the last one stays.
//   DIR/failing  lines "DEVICE 0xREQUEST" naming requests that fail (EIO).
//   DIR/rtc_offset  seconds between the RTC and the system clock.
#ifndef HWKIT_BOARD_SIM_BOARD_H_
#define HWKIT_BOARD_SIM_BOARD_H_

#include <map>
#include <mutex>
#include <string>

#include "board_io.h"

namespace hwkit {

class SimBoard : public BoardIo {
 public:
  explicit SimBoard(std::string dir) : dir_(std::move(dir)) {}
  void SetDir(const std::string& dir);

  int Open(const char* path, int flags) override;
  int Ioctl(int fd, unsigned long request, void* arg, size_t size) override;
  int Close(int fd) override;
  std::string FileFor(const char* path) override;

 private:
  std::string Dir();
  void Record(const std::string& device, unsigned long request, const void* arg, size_t size);
  bool Failing(const std::string& device, unsigned long request);
  int Answer(const std::string& device, unsigned long request, void* arg, size_t size);
  int Rtc(unsigned long request, void* arg, size_t size);

  std::mutex mutex_;          // guards dir_ and devices_
  std::mutex request_mutex_;  // one request at a time in this process
  std::string dir_;
  std::map<int, std::string> devices_;  // open descriptors and their board paths
};

}  // namespace hwkit

#endif  // HWKIT_BOARD_SIM_BOARD_H_
