#include "config_erase.h"

#include <fcntl.h>
#include <mtd/mtd-user.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "hwkit/hwkit_factory.h"
#include "logsink.h"

namespace hwkit {
namespace {

// The partition's character device and its MTD requests.
class MtdDevice : public MtdAccess {
 public:
  ~MtdDevice() override {
    if (fd_ >= 0) close(fd_);
  }
  bool Open(const std::string& path) override {
    fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
    return fd_ >= 0;
  }
  bool Info(uint32_t* size, uint32_t* erase_size) override {
    mtd_info_user info{};
    if (ioctl(fd_, MEMGETINFO, &info) != 0) return false;
    *size = info.size;
    *erase_size = info.erasesize;
    return true;
  }
  bool Erase(uint32_t start, uint32_t length) override {
    erase_info_user erase{start, length};
    return ioctl(fd_, MEMERASE, &erase) == 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace

int EraseConfigPartition(const std::string& path, MtdAccess& mtd) {
  if (path != kConfigPartition) {
    rl_log_err("only /dev/mtd4  format!\n");
    return -1;
  }
  if (!mtd.Open(path)) {
    rl_log_err("%s open failed!\n", path.c_str());
    return -1;
  }
  uint32_t size = 0;
  uint32_t erase_size = 0;
  if (!mtd.Info(&size, &erase_size)) {
    rl_log_err("%s ioctl MEMGETINFO failed!\n", path.c_str());
    return -1;
  }
  if (erase_size != kConfigEraseSize) {
    rl_log_err("--FLASH_BLOCK_SIZE----ERROR--\n");
    return -1;
  }
  for (uint64_t start = 0; start < size; start += kConfigEraseSize) {
    if (!mtd.Erase(static_cast<uint32_t>(start), kConfigEraseSize)) {
      rl_log_err("%s ioctl MEMERASE failed!\n", path.c_str());
      return -1;
    }
  }
  return 0;
}

}  // namespace hwkit

extern "C" int hwkit_fmt_config(void) {
  hwkit::MtdDevice device;
  return hwkit::EraseConfigPartition(hwkit::kConfigPartition, device);
}
