/*
 * Steps through an environment partition in fixed 0x20000-byte blocks and stops at the first one
 * not reported good, so one run names at most one block. The partition size bounds the walk; the
 * erase size the flash layer reports is not consulted.
 */
#include "nand_check.h"

#include "hwflash/flash_partition.h"
#include "logsink.h"

namespace hwkit::env {

namespace {

constexpr unsigned long long kBlockSize = 0x20000;

}  // namespace

int nand_check_bad(const char* path) {
  auto partition = hwflash::FlashPartition::Open(path, false);
  if (!partition) {
    rl_log_err("%s:open %s error\n", __func__, path);
    return -1;
  }
  hwflash::FlashInfo info{};
  if (!partition->GetInfo(&info)) {
    rl_log_err("%s:Failed to get MTD info %s error\n", __func__, path);
    return -1;
  }
  const unsigned long long size = info.size;
  rl_log_info("%s:%s partition size: 0x%llx bytes\n", __func__, path, size);
  for (unsigned long long offset = 0; offset < size; offset += kBlockSize) {
    // Nonzero covers both a bad block and a query that failed, so either one ends the scan with
    // -1.
    if (partition->IsBadBlock(offset) != 0) {
      rl_log_err("%s:%s at 0x%llx is bad block\n", __func__, path, offset);
      return -1;
    }
  }
  return 0;
}

}  // namespace hwkit::env
