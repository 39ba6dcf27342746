// The board environment image: CRC-32 (little-endian) of bytes 5 to the end,
// the flags byte (serial counter of the copy), then the variable data:
// "name=value" entries each ended by a zero byte, an empty entry after the
// last, the rest zero.
#ifndef ENVIMAGE_ENV_IMAGE_H_
#define ENVIMAGE_ENV_IMAGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace envimage {

inline constexpr size_t kImageSize = 0x40000;
inline constexpr size_t kFlagsOffset = 4;
inline constexpr size_t kHeaderSize = 5;
inline constexpr size_t kDataSize = kImageSize - kHeaderSize;

enum class ImageCheck { kValid, kShort, kBadCrc };

// Checks the image at the start of `bytes` (bytes past kImageSize are not
// part of it).
ImageCheck CheckImage(const uint8_t* bytes, size_t size);

// The flags byte of an image (at least kHeaderSize bytes).
uint8_t ImageFlags(const uint8_t* bytes);

// The flags a writer gives the image that replaces one with `flags`.
inline uint8_t NextFlags(uint8_t flags) {
  return static_cast<uint8_t>(flags + 1);
}

// A storable name: not empty, no '=', no blank and no byte below 0x20 (the
// text mirror ends a name at its first blank, so a name holding one would
// read as another variable).
bool IsValidName(std::string_view name);

// A storable value: no byte below 0x20, since a newline or a tab would forge
// lines or fields of the text mirror.
bool IsValidValue(std::string_view value);

// The name and value of an entry, split at its first '='; false when the
// entry holds no '='.
bool SplitEntry(std::string_view entry, std::string_view* name, std::string_view* value);

// The variables of an image, in their order.
class EnvVars {
 public:
  // Reads the entries of a data area up to its first empty entry. An entry
  // not ended within the area is torn and left out; entries without '=' are
  // kept as they are.
  static EnvVars Parse(const uint8_t* data, size_t size);

  const std::vector<std::string>& entries() const { return entries_; }
  std::optional<std::string> Get(std::string_view name) const;
  // Replaces the first entry of `name` (dropping any later one) or appends.
  void Set(std::string_view name, std::string_view value);
  void Remove(std::string_view name);

  // The whole image holding these entries, with `flags` and its CRC;
  // nothing when they do not fit.
  std::optional<std::vector<uint8_t>> BuildImage(uint8_t flags) const;

 private:
  std::vector<std::string> entries_;
};

}  // namespace envimage

#endif  // ENVIMAGE_ENV_IMAGE_H_
