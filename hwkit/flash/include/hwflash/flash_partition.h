// One flash partition, opened from its path: a raw MTD character device
// (/dev/mtdN), an emulated NAND partition held in a regular file, or the block
// view of a partition (a block device, or a regular file named mtdblockN,
// which is the same image as mtdN).
//
// An emulated NAND partition behaves as the MTD driver does: erase blocks of
// 0x20000 bytes, pages of 2048, erased bytes 0xFF, a write only clears bits
// (so a missing erase shows as corruption), and its bad blocks are listed in
// the text file "<path>.bad", one decimal erase-block index a line.
#ifndef HWFLASH_FLASH_PARTITION_H_
#define HWFLASH_FLASH_PARTITION_H_

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace hwflash {

inline constexpr uint32_t kEmulatedEraseSize = 0x20000;
inline constexpr uint32_t kEmulatedPageSize = 2048;

// Test hook, honoured only by partitions held in regular files: when this
// environment variable holds a decimal N, a partition opened for writing
// stops changing after N bytes have been erased or written through it, as at
// a power cut. The erase or write that reaches the limit is applied up to it
// and fails with EIO; every later change fails with EIO too.
inline constexpr char kPowerCutVariable[] = "HWKIT_FLASH_CUT_AFTER";

enum class FlashKind {
  kMtd,           // MTD character device: the MTD requests go to the driver
  kEmulatedNand,  // regular file standing for an MTD character device
  kBlock,         // block view: reads and writes replace bytes, no MTD requests
};

// What MEMGETINFO reports.
struct FlashInfo {
  uint64_t size;
  uint32_t erase_size;
  uint32_t write_size;
};

class FlashPartition {
 public:
  // Opens `path` read-only or read-write. nullptr with errno set on failure
  // (ENODEV for a path that is neither a device nor a regular file).
  static std::unique_ptr<FlashPartition> Open(const std::string& path, bool writable);
  ~FlashPartition();
  FlashPartition(const FlashPartition&) = delete;
  FlashPartition& operator=(const FlashPartition&) = delete;

  FlashKind kind() const { return kind_; }
  const std::string& path() const { return path_; }
  // Size in bytes (0 for an MTD device that does not answer MEMGETINFO).
  uint64_t size() const { return size_; }

  // MEMGETINFO. False with errno (ENOTTY for a block view).
  bool GetInfo(FlashInfo* info) const;
  // MEMGETBADBLOCK for the erase block that holds `offset`: 1 bad, 0 good,
  // -1 with errno.
  int IsBadBlock(uint64_t offset) const;
  // MEMSETBADBLOCK for the erase block that holds `offset`.
  bool MarkBadBlock(uint64_t offset);
  // MEMERASE of whole erase blocks. EINVAL for a range that is not made of
  // whole blocks of the partition, EIO when it holds a bad block.
  bool Erase(uint64_t offset, uint64_t length);

  // Reads up to `length` bytes at `offset`; fewer only at the end of the
  // partition. The count read, or -1 with errno.
  ssize_t Read(uint64_t offset, void* buffer, size_t length) const;
  // Writes all `length` bytes at `offset` as write(2) does on the device: on
  // NAND it programs pages (an emulated write must start on a page and stay
  // inside the partition and out of bad blocks: EINVAL, ENOSPC, EIO); on a
  // block view it replaces the bytes. False with errno.
  bool Write(uint64_t offset, const void* data, size_t length);
  // Makes what was written durable.
  bool Sync();

 private:
  FlashPartition(int fd, FlashKind kind, bool regular_file, std::string path, uint64_t size);

  // How many of `length` bytes may still change before the simulated power
  // cut; 0 once it has happened.
  size_t Allow(size_t length);
  bool EraseEmulated(uint64_t offset, uint64_t length);
  bool WriteEmulatedNand(uint64_t offset, const uint8_t* data, size_t length);
  bool WriteBlockView(uint64_t offset, const uint8_t* data, size_t length);
  // -1 with errno when the list cannot be read; else 1 when any block of
  // [first, first + count) is listed as bad, 0 otherwise.
  int AnyListedBad(uint64_t first, uint64_t count) const;

  int fd_;
  FlashKind kind_;
  bool regular_file_;
  std::string path_;
  uint64_t size_;
  int64_t change_budget_ = -1;  // bytes left before the power cut; -1 for none
};

}  // namespace hwflash

#endif  // HWFLASH_FLASH_PARTITION_H_
