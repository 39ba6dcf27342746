/*
 * Moves a whole environment image between memory and offset 0 of a partition. Writing runs its
 * checks first (size, erase size, bad blocks) and only then erases, programs, syncs and compares,
 * so a refusal by a check leaves the stored contents as they were. A failure after the erase has
 * begun can leave the partition without a complete image.
 */
#include "envimage/partition_image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "envimage/env_image.h"
#include "hwflash/flash_partition.h"

namespace envimage {

namespace {

// The reason comes from errno, so call this straight after the failing request, before another
// call can change it.
bool Fail(std::string* error, const std::string& path, const char* what) {
  *error = path + ": " + what + ": " + strerror(errno);
  return false;
}

std::string HexOffset(uint64_t offset) {
  char text[32];
  snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(offset));
  return text;
}

}  // namespace

bool ReadPartitionImage(const std::string& path, std::vector<uint8_t>* image) {
  auto partition = hwflash::FlashPartition::Open(path, false);
  if (!partition) return false;
  // Sized to the maximum first and cut to the count read below, so a short file gives a short
  // vector and no zero padding.
  image->resize(kImageSize);
  const ssize_t n = partition->Read(0, image->data(), image->size());
  if (n < 0) return false;
  image->resize(static_cast<size_t>(n));
  return true;
}

bool WritePartitionImage(const std::string& path, const std::vector<uint8_t>& image,
                         std::string* error) {
  auto partition = hwflash::FlashPartition::Open(path, true);
  if (!partition) return Fail(error, path, "cannot open");
  if (partition->size() < image.size()) {
    *error = path + ": partition smaller than the image";
    return false;
  }
  // A kBlock partition skips the bad-block check and the erase and goes straight to the write.
  if (partition->kind() != hwflash::FlashKind::kBlock) {
    hwflash::FlashInfo info{};
    if (!partition->GetInfo(&info)) return Fail(error, path, "no MTD info");
    if (info.erase_size == 0) {
      *error = path + ": erase size 0";
      return false;
    }
    // Rounds up to whole erase blocks: 0x2100 bytes with 0x1000-byte blocks give a span of 0x3000.
    const uint64_t span = (image.size() + info.erase_size - 1) / info.erase_size * info.erase_size;
    for (uint64_t offset = 0; offset < span; offset += info.erase_size) {
      const int bad = partition->IsBadBlock(offset);
      if (bad < 0) return Fail(error, path, "bad-block check failed");
      if (bad == 1) {
        *error = path + ": bad block at " + HexOffset(offset);
        return false;
      }
    }
    if (!partition->Erase(0, span)) return Fail(error, path, "erase failed");
  }
  if (!partition->Write(0, image.data(), image.size())) return Fail(error, path, "write failed");
  if (!partition->Sync()) return Fail(error, path, "sync failed");
  std::vector<uint8_t> back(image.size());
  // A short read counts as a mismatch too.
  if (partition->Read(0, back.data(), back.size()) != static_cast<ssize_t>(back.size()) ||
      back != image) {
    *error = path + ": read-back differs from what was written";
    return false;
  }
  return true;
}

}  // namespace envimage
