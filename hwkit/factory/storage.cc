// Formatting the SD card and its self test.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "bedrock/rl_system.h"
#include "hwkit/hwkit_factory.h"
#include "logsink.h"

namespace hwkit {
namespace {

constexpr char kMountPoint[] = "/mnt/sdcard/";
constexpr char kProgram[] = "/app/bin/phone";
constexpr char kCopy[] = "/mnt/sdcard/phone";

class File {
 public:
  explicit File(const char* path) : fd_(open(path, O_RDONLY | O_CLOEXEC)) {}
  ~File() {
    if (fd_ >= 0) close(fd_);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  bool ok() const { return fd_ >= 0; }
  // Fills buf as far as the file goes; the byte count, -1 on error.
  ssize_t ReadPiece(char* buf, size_t size) {
    size_t got = 0;
    while (got < size) {
      const ssize_t n = read(fd_, buf + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return -1;
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
  }

 private:
  int fd_;
};

// The program and its copy on the card hold the same bytes.
bool SameContent() {
  File program(kProgram);
  if (!program.ok()) {
    rl_log_err("open /app/bin/phone failed");
    return false;
  }
  File copy(kCopy);
  if (!copy.ok()) {
    rl_log_err("open /mnt/sdcard/phone failed");
    return false;
  }
  char a[4096];
  char b[4096];
  for (;;) {
    const ssize_t got_a = program.ReadPiece(a, sizeof a);
    const ssize_t got_b = copy.ReadPiece(b, sizeof b);
    if (got_a < 0 || got_b < 0 || got_a != got_b) return false;
    if (got_a == 0) return true;
    if (memcmp(a, b, static_cast<size_t>(got_a)) != 0) return false;
  }
}

}  // namespace
}  // namespace hwkit

using namespace hwkit;

extern "C" {

int hwkit_format_tf_card_v3s(int type) {
  if (type != 0) {
    rl_log_err("Unkown tf card type");
    return -1;
  }
  rl_log_info("this is <vfat> tf card");
  const int result = rl_system_ex("mkfs -t vfat /dev/block/mmcblk0p1", 5, 0);
  if (result != 0) {
    rl_log_err("mkfs -t vfat /dev/block/mmcblk0p1 failed, ret=%d", result);
    return -1;
  }
  return 0;
}

int hwkit_format_tf_card(int type) {
  return hwkit_format_tf_card_v3s(type);
}

// The device path is the caller's: it reaches mount as one argument of its
// own, with no shell, and only as an absolute path (never as an option).
int hwkit_sdcard_test(const char* device) {
  rl_log_info("hwkit_sdcard_test");
  if (device == nullptr || access(device, R_OK | W_OK) != 0) {
    rl_log_info("sdcard is not exist");
    return 0;
  }
  if (device[0] != '/') {
    rl_log_err("hwkit_sdcard_test: %s is not an absolute device path", device);
    return -1;
  }
  rl_log_info("sdcard is exist");
  const char* const mount_argv[] = {"mount", "-t", "vfat", device, kMountPoint, nullptr};
  if (rl_system_argv_ex(mount_argv, 5, 1) != 0) {
    rl_log_err("mount %s on %s failed", device, kMountPoint);
    return -1;
  }
  rl_system_ex("rm -rf /mnt/sdcard/phone", 5, 1);
  rl_system_ex("cp -rf /app/bin/phone /mnt/sdcard", 30, 0);
  const bool same = SameContent();
  rl_system_ex("umount /mnt/sdcard/", 5, 1);
  if (!same) return -1;
  if (access(kCopy, F_OK) != 0) {
    rl_log_info("compare ok");
    return 1;
  }
  rl_log_err("after umount ,/mnt/sdcard/phone still exist");
  return -1;
}

}  // extern "C"
