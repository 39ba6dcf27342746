// CRC-32 of IEEE 802.3 and zlib: reflected, register preset to all ones,
// result complemented.
#ifndef ENVIMAGE_CRC32_H_
#define ENVIMAGE_CRC32_H_

#include <cstddef>
#include <cstdint>

namespace envimage {

uint32_t Crc32(const uint8_t* data, size_t length);

}  // namespace envimage

#endif  // ENVIMAGE_CRC32_H_
