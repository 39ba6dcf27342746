// Erasing the configuration partition block by block.
#ifndef HWKIT_FACTORY_CONFIG_ERASE_H_
#define HWKIT_FACTORY_CONFIG_ERASE_H_

#include <cstdint>
#include <string>

namespace hwkit {

inline constexpr char kConfigPartition[] = "/dev/mtd4";
inline constexpr uint32_t kConfigEraseSize = 0x10000;

// The MTD requests the erase needs.
class MtdAccess {
 public:
  virtual ~MtdAccess() = default;
  virtual bool Open(const std::string& path) = 0;
  // Partition size and erase-block size (MEMGETINFO).
  virtual bool Info(uint32_t* size, uint32_t* erase_size) = 0;
  virtual bool Erase(uint32_t start, uint32_t length) = 0;  // MEMERASE
};

// Only the configuration partition, and only with 0x10000-byte erase blocks;
// stops at the first failing erase. 0 / -1.
int EraseConfigPartition(const std::string& path, MtdAccess& mtd);

}  // namespace hwkit

#endif  // HWKIT_FACTORY_CONFIG_ERASE_H_
