/*
 * Erases the configuration partition one 0x10000-byte block at a time, through an interface that
 * lets tests stand in for the flash. EraseConfigPartition checks the path before opening and the
 * erase size before the first erase, so a refusal leaves the contents alone. Open has to succeed
 * before Info or Erase is called, since both use the partition it stored.
 */
#include "config_erase.h"

#include <memory>

#include "hwflash/flash_partition.h"
#include "hwkit/hwkit_factory.h"
#include "logsink.h"

namespace hwkit {
namespace {

// The partition through the flash layer: the MTD requests on the board, the
// emulated partition off it.
class FlashDevice : public MtdAccess {
 public:
  bool Open(const std::string& path) override {
    partition_ = hwflash::FlashPartition::Open(path, true);
    return partition_ != nullptr;
  }
  bool Info(uint32_t* size, uint32_t* erase_size) override {
    hwflash::FlashInfo info{};
    if (!partition_->GetInfo(&info)) return false;
    *size = static_cast<uint32_t>(info.size);
    *erase_size = info.erase_size;
    return true;
  }
  bool Erase(uint32_t start, uint32_t length) override { return partition_->Erase(start, length); }

 private:
  std::unique_ptr<hwflash::FlashPartition> partition_;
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
  // The counter is 64 bits wide so that it cannot wrap: with a size of 0xFFFF8000, a 32-bit one
  // would go from 0xFFFF0000 back to 0 and never end.
  for (uint64_t start = 0; start < size; start += kConfigEraseSize) {
    if (!mtd.Erase(static_cast<uint32_t>(start), kConfigEraseSize)) {
      rl_log_err("%s ioctl MEMERASE failed!\n", path.c_str());
      // Blocks before the failing one stay erased.
      return -1;
    }
  }
  return 0;
}

}  // namespace hwkit

extern "C" int hwkit_fmt_config(void) {
  hwkit::FlashDevice device;
  return hwkit::EraseConfigPartition(hwkit::kConfigPartition, device);
}
