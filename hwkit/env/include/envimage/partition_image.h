// Reading and writing an environment image at the start of a flash partition
// (or of a plain image file), through the flash layer.
#ifndef ENVIMAGE_PARTITION_IMAGE_H_
#define ENVIMAGE_PARTITION_IMAGE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace envimage {

// The first kImageSize bytes of `path` (fewer when it is shorter). False with
// errno when it cannot be opened or read.
bool ReadPartitionImage(const std::string& path, std::vector<uint8_t>* image);

// Writes `image` at the start of the partition `path`: every erase block it
// covers must be good; they are erased, programmed, synced and read back.
// False with a reason in `error`.
bool WritePartitionImage(const std::string& path, const std::vector<uint8_t>& image,
                         std::string* error);

}  // namespace envimage

#endif  // ENVIMAGE_PARTITION_IMAGE_H_
