/*
 * Gives one interface to an MTD character device, a block device and a regular file that stands in
 * for either. Open picks the kind from the file type and name, and the methods branch on it: MTD
 * requests go to the driver, while an emulated NAND image applies page and block alignment, bit
 * clearing and a bad-block list in code. Writable regular files may also carry a change budget,
 * which Allow spends to imitate a power cut. Failures are reported through errno.
 */
#include "hwflash/flash_partition.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <mtd/mtd-user.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

#include "bad_block_list.h"

namespace hwflash {

namespace {

// Emulated writes and erases go through a buffer of this size.
constexpr size_t kChunk = 0x10000;

// Looks at the last path component only, so "/tmp/mtdblock6" matches and "/mtdblock6/image" does
// not.
bool IsBlockViewName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.compare(0, 8, "mtdblock") == 0;
}

// The number of bytes that may still change before the simulated power cut, or -1 for no limit.
// Unset, empty, malformed and out-of-range text all mean no limit.
int64_t PowerCutBudget() {
  const char* text = getenv(kPowerCutVariable);
  if (text == nullptr || *text == '\0') return -1;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = strtoull(text, &end, 10);
  // strtoull accepts a leading minus and wraps the number, so the sign is checked separately.
  if (errno != 0 || *end != '\0' || text[0] == '-' ||
      value > static_cast<unsigned long long>(std::numeric_limits<int64_t>::max())) {
    return -1;
  }
  return static_cast<int64_t>(value);
}

// pwrite may store less than asked, so the loop continues behind the stored part. A length of 0
// succeeds at once, which the callers rely on when the budget allows nothing.
bool WriteAll(int fd, const uint8_t* data, size_t length, uint64_t offset) {
  while (length > 0) {
    const ssize_t n = pwrite(fd, data, length, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A zero return sets no errno and would repeat forever, so it is turned into an error.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    data += n;
    length -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

bool FailWith(int error) {
  errno = error;
  return false;
}

}  // namespace

std::unique_ptr<FlashPartition> FlashPartition::Open(const std::string& path, bool writable) {
  const int fd = open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    const int error = errno;
    close(fd);
    errno = error;
    return nullptr;
  }
  FlashKind kind;
  uint64_t size = 0;
  if (S_ISCHR(st.st_mode)) {
    kind = FlashKind::kMtd;
    mtd_info_user info{};
    // A failed request leaves size at 0 and does not fail Open; a character device that is not MTD
    // is found out by its later requests.
    if (ioctl(fd, MEMGETINFO, &info) == 0) size = info.size;
  } else if (S_ISBLK(st.st_mode)) {
    kind = FlashKind::kBlock;
    if (ioctl(fd, BLKGETSIZE64, &size) != 0) size = 0;
  } else if (S_ISREG(st.st_mode)) {
    // The same image can be opened under two names: "mtd6" behaves as NAND, "mtdblock6" as a plain
    // block device.
    kind = IsBlockViewName(path) ? FlashKind::kBlock : FlashKind::kEmulatedNand;
    size = static_cast<uint64_t>(st.st_size);
  } else {
    close(fd);
    errno = ENODEV;
    return nullptr;
  }
  std::unique_ptr<FlashPartition> partition(
      new FlashPartition(fd, kind, S_ISREG(st.st_mode), path, size));
  // The variable is read once here, so changing it later does not affect an open partition.
  if (writable && partition->regular_file_) partition->change_budget_ = PowerCutBudget();
  return partition;
}

FlashPartition::FlashPartition(int fd, FlashKind kind, bool regular_file, std::string path,
                               uint64_t size)
    : fd_(fd), kind_(kind), regular_file_(regular_file), path_(std::move(path)), size_(size) {}

FlashPartition::~FlashPartition() {
  close(fd_);
}

bool FlashPartition::GetInfo(FlashInfo* info) const {
  switch (kind_) {
    case FlashKind::kMtd: {
      mtd_info_user mtd{};
      if (ioctl(fd_, MEMGETINFO, &mtd) != 0) return false;
      *info = {mtd.size, mtd.erasesize, mtd.writesize};
      return true;
    }
    case FlashKind::kEmulatedNand:
      *info = {size_, kEmulatedEraseSize, kEmulatedPageSize};
      return true;
    case FlashKind::kBlock:
      break;
  }
  return FailWith(ENOTTY);
}

// Returns 1 for bad, 0 for good and -1 with errno on failure. An emulated offset may point
// anywhere in its block: with 0x20000-byte blocks, 0x20005 is block 1.
int FlashPartition::IsBadBlock(uint64_t offset) const {
  switch (kind_) {
    case FlashKind::kMtd: {
      loff_t position = static_cast<loff_t>(offset);
      return ioctl(fd_, MEMGETBADBLOCK, &position);
    }
    case FlashKind::kEmulatedNand:
      if (offset >= size_) {
        errno = EINVAL;
        return -1;
      }
      return AnyListedBad(offset / kEmulatedEraseSize, 1);
    case FlashKind::kBlock:
      break;
  }
  errno = ENOTTY;
  return -1;
}

bool FlashPartition::MarkBadBlock(uint64_t offset) {
  switch (kind_) {
    case FlashKind::kMtd: {
      loff_t position = static_cast<loff_t>(offset);
      return ioctl(fd_, MEMSETBADBLOCK, &position) == 0;
    }
    case FlashKind::kEmulatedNand: {
      if (offset >= size_) return FailWith(EINVAL);
      // A spent budget also refuses marking, though a successful mark does not use up budget
      // itself.
      if (change_budget_ == 0) return FailWith(EIO);
      const int listed = AnyListedBad(offset / kEmulatedEraseSize, 1);
      // A listed block counts as marked and is not added again; -1 means the list could not be
      // read and becomes false.
      if (listed != 0) return listed == 1;
      return AppendBadBlock(BadBlockListPath(path_), offset / kEmulatedEraseSize);
    }
    case FlashKind::kBlock:
      break;
  }
  return FailWith(ENOTTY);
}

bool FlashPartition::Erase(uint64_t offset, uint64_t length) {
  switch (kind_) {
    case FlashKind::kMtd: {
      // The driver's request holds 32-bit fields. Without this check the casts would cut off high
      // bits and erase a different range.
      if (offset > std::numeric_limits<uint32_t>::max() ||
          length > std::numeric_limits<uint32_t>::max()) {
        return FailWith(EINVAL);
      }
      erase_info_user request{static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
      return ioctl(fd_, MEMERASE, &request) == 0;
    }
    case FlashKind::kEmulatedNand:
      return EraseEmulated(offset, length);
    case FlashKind::kBlock:
      break;
  }
  return FailWith(ENOTTY);
}

// Returns fewer bytes than asked only at the end of the data, and 0 from there on. An error after
// some bytes were read still returns -1.
ssize_t FlashPartition::Read(uint64_t offset, void* buffer, size_t length) const {
  auto* out = static_cast<uint8_t*>(buffer);
  size_t done = 0;
  while (done < length) {
    const ssize_t n = pread(fd_, out + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

bool FlashPartition::Write(uint64_t offset, const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (kind_ == FlashKind::kEmulatedNand) return WriteEmulatedNand(offset, bytes, length);
  if (kind_ == FlashKind::kBlock && regular_file_) return WriteBlockView(offset, bytes, length);
  return WriteAll(fd_, bytes, length, offset);
}

bool FlashPartition::Sync() {
  // The MTD character driver writes through and has no flush of its own.
  if (kind_ == FlashKind::kMtd) return true;
  return fsync(fd_) == 0;
}

// Returns how much of length may reach the medium and takes it off the budget. With 100 left, a
// request for 65536 gets 100 and the next gets 0. Callers write the allowed part first and then
// fail with EIO, as a real cut would leave it.
size_t FlashPartition::Allow(size_t length) {
  if (change_budget_ < 0) return length;
  const size_t allowed = std::min(length, static_cast<size_t>(change_budget_));
  change_budget_ -= static_cast<int64_t>(allowed);
  return allowed;
}

// Tells whether blocks first to first + count - 1 include a listed one. With 1 and 3 listed, first
// 0 and count 2 finds 1, while first 2 and count 1 lands on 3 and returns 0. The list is read anew
// on each call, so marks made through another opener are seen.
int FlashPartition::AnyListedBad(uint64_t first, uint64_t count) const {
  std::set<uint64_t> bad;
  if (!ReadBadBlockList(BadBlockListPath(path_), &bad)) return -1;
  const auto it = bad.lower_bound(first);
  return it != bad.end() && *it < first + count ? 1 : 0;
}

bool FlashPartition::EraseEmulated(uint64_t offset, uint64_t length) {
  // offset is compared with size_ first, so the subtraction after it cannot wrap around.
  if (offset % kEmulatedEraseSize != 0 || length % kEmulatedEraseSize != 0 || offset > size_ ||
      length > size_ - offset) {
    return FailWith(EINVAL);
  }
  const int bad = AnyListedBad(offset / kEmulatedEraseSize, length / kEmulatedEraseSize);
  // The whole range is checked before the first write, so one bad block leaves all of it
  // unchanged. A negative result keeps the errno from reading the list.
  if (bad != 0) return bad < 0 ? false : FailWith(EIO);
  const std::vector<uint8_t> erased(kChunk, 0xFF);
  for (uint64_t done = 0; done < length; done += kChunk) {
    const size_t want = static_cast<size_t>(std::min<uint64_t>(kChunk, length - done));
    const size_t allowed = Allow(want);
    if (!WriteAll(fd_, erased.data(), allowed, offset + done)) return false;
    if (allowed < want) return FailWith(EIO);
  }
  return true;
}

bool FlashPartition::WriteEmulatedNand(uint64_t offset, const uint8_t* data, size_t length) {
  if (offset % kEmulatedPageSize != 0) return FailWith(EINVAL);
  if (offset > size_ || length > size_ - offset) return FailWith(ENOSPC);
  // An empty write ends here because offset + length - 1 below would wrap at offset 0.
  if (length == 0) return true;
  const uint64_t first = offset / kEmulatedEraseSize;
  // Counts blocks up to the one holding the last byte: 4096 bytes at 0x1F800 end at 0x207FF, so
  // blocks 0 and 1 are checked.
  const int bad = AnyListedBad(first, (offset + length - 1) / kEmulatedEraseSize - first + 1);
  if (bad != 0) return bad < 0 ? false : FailWith(EIO);
  std::vector<uint8_t> cells(kChunk);
  for (size_t done = 0; done < length; done += kChunk) {
    const size_t want = std::min(kChunk, length - done);
    // The old bytes are needed for the merge: writing 0x0F over 0x5A stores 0x0A.
    if (Read(offset + done, cells.data(), want) != static_cast<ssize_t>(want)) {
      return FailWith(EIO);
    }
    // Programming can only clear bits.
    for (size_t i = 0; i < want; ++i) cells[i] &= data[done + i];
    const size_t allowed = Allow(want);
    if (!WriteAll(fd_, cells.data(), allowed, offset + done)) return false;
    if (allowed < want) return FailWith(EIO);
  }
  return true;
}

// Bytes are replaced as given, without the merge, page alignment or bad-block check of the NAND
// path, but the budget still applies.
bool FlashPartition::WriteBlockView(uint64_t offset, const uint8_t* data, size_t length) {
  if (offset > size_ || length > size_ - offset) return FailWith(ENOSPC);
  const size_t allowed = Allow(length);
  if (!WriteAll(fd_, data, allowed, offset)) return false;
  return allowed == length ? true : FailWith(EIO);
}

}  // namespace hwflash
