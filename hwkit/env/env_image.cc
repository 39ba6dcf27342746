/*
 * Checks, reads and rebuilds an environment image: a header with a little-endian CRC-32 and a
 * flags byte, then zero-terminated name=value entries closed by an empty one. CheckImage judges
 * the raw bytes; EnvVars::Parse turns the data area into an ordered list, which Get, Set and
 * Remove search by whole name and BuildImage packs again. Parse does not look at the CRC, so a
 * caller that needs it verified runs CheckImage itself.
 */
#include "envimage/env_image.h"

#include <cstring>

#include "envimage/crc32.h"

namespace envimage {

namespace {

bool HoldsControlByte(std::string_view text) {
  // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative and pass
  // for a control byte.
  for (unsigned char c : text) {
    if (c < 0x20) return true;
  }
  return false;
}

bool HasName(std::string_view entry, std::string_view name) {
  std::string_view entry_name, value;
  return SplitEntry(entry, &entry_name, &value) && entry_name == name;
}

}  // namespace

ImageCheck CheckImage(const uint8_t* bytes, size_t size) {
  if (size < kImageSize) return ImageCheck::kShort;
  const uint32_t stored = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                          static_cast<uint32_t>(bytes[2]) << 16 |
                          static_cast<uint32_t>(bytes[3]) << 24;
  return Crc32(bytes + kHeaderSize, kDataSize) == stored ? ImageCheck::kValid : ImageCheck::kBadCrc;
}

uint8_t ImageFlags(const uint8_t* bytes) {
  return bytes[kFlagsOffset];
}

bool IsValidName(std::string_view name) {
  return !name.empty() && name.find_first_of("= ") == std::string_view::npos &&
         !HoldsControlByte(name);
}

bool IsValidValue(std::string_view value) {
  return !HoldsControlByte(value);
}

bool SplitEntry(std::string_view entry, std::string_view* name, std::string_view* value) {
  // The first equals sign splits, so "a=b=c" gives the name "a" and the value "b=c". IsValidName
  // refuses the sign in names for the same reason.
  const size_t equals = entry.find('=');
  if (equals == std::string_view::npos) return false;
  *name = entry.substr(0, equals);
  *value = entry.substr(equals + 1);
  return true;
}

EnvVars EnvVars::Parse(const uint8_t* data, size_t size) {
  EnvVars vars;
  size_t position = 0;
  while (position < size && data[position] != 0) {
    const void* end = memchr(data + position, 0, size - position);
    if (end == nullptr) break;
    // With "a=1\0b=2\0" and position 4, the zero is found at 7, so the length is 3 and the next
    // entry starts at 8.
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - data) - position;
    vars.entries_.emplace_back(reinterpret_cast<const char*>(data + position), length);
    position += length + 1;
  }
  return vars;
}

std::optional<std::string> EnvVars::Get(std::string_view name) const {
  for (const std::string& entry : entries_) {
    std::string_view entry_name, value;
    if (SplitEntry(entry, &entry_name, &value) && entry_name == name) return std::string(value);
  }
  return std::nullopt;
}

// The first entry of that name is replaced where it stands and later duplicates are dropped; a new
// name goes to the end. Entries without an equals sign match no name and are kept.
void EnvVars::Set(std::string_view name, std::string_view value) {
  std::string entry = std::string(name) + "=" + std::string(value);
  bool replaced = false;
  std::vector<std::string> kept;
  kept.reserve(entries_.size() + 1);
  for (std::string& old : entries_) {
    if (!HasName(old, name)) {
      kept.push_back(std::move(old));
    } else if (!replaced) {
      kept.push_back(entry);
      replaced = true;
    }
  }
  if (!replaced) kept.push_back(std::move(entry));
  entries_ = std::move(kept);
}

void EnvVars::Remove(std::string_view name) {
  std::vector<std::string> kept;
  for (std::string& entry : entries_) {
    if (!HasName(entry, name)) kept.push_back(std::move(entry));
  }
  entries_ = std::move(kept);
}

std::optional<std::vector<uint8_t>> EnvVars::BuildImage(uint8_t flags) const {
  size_t needed = 1;  // the empty entry after the last
  for (const std::string& entry : entries_) needed += entry.size() + 1;
  if (needed > kDataSize) return std::nullopt;
  // The zero fill supplies the terminators and the closing empty entry, since the loop below
  // copies just the characters.
  std::vector<uint8_t> image(kImageSize, 0);
  image[kFlagsOffset] = flags;
  size_t position = kHeaderSize;
  for (const std::string& entry : entries_) {
    memcpy(image.data() + position, entry.data(), entry.size());
    position += entry.size() + 1;
  }
  const uint32_t crc = Crc32(image.data() + kHeaderSize, kDataSize);
  for (int i = 0; i < 4; ++i) image[static_cast<size_t>(i)] = static_cast<uint8_t>(crc >> (8 * i));
  return image;
}

}  // namespace envimage
