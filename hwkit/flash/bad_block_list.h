// The bad-block list of an emulated NAND partition: the text file
// "<image>.bad", one decimal erase-block index a line.
#ifndef HWKIT_FLASH_BAD_BLOCK_LIST_H_
#define HWKIT_FLASH_BAD_BLOCK_LIST_H_

#include <cstdint>
#include <set>
#include <string>

namespace hwflash {

std::string BadBlockListPath(const std::string& image_path);

// The listed indices; a missing list is empty. Lines that are not a decimal
// number are ignored. False with errno when the list cannot be read.
bool ReadBadBlockList(const std::string& list_path, std::set<uint64_t>* blocks);

// Appends `block` to the list (created when missing) and syncs it.
bool AppendBadBlock(const std::string& list_path, uint64_t block);

}  // namespace hwflash

#endif  // HWKIT_FLASH_BAD_BLOCK_LIST_H_
