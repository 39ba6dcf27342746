// The two copies of the board environment and the choice between them.
#ifndef HWKIT_ENV_ENV_COPIES_H_
#define HWKIT_ENV_ENV_COPIES_H_

#include <cstdint>
#include <vector>

namespace hwkit::env {

// Copy 0 and copy 1, and the same partitions' block views.
inline constexpr const char* kCopyPaths[2] = {"/dev/mtd6", "/dev/mtd7"};
inline constexpr const char* kCopyBlockPaths[2] = {"/dev/mtdblock6", "/dev/mtdblock7"};

struct Selection {
  int chosen = -1;                // index of the newest valid copy
  std::vector<uint8_t> image;     // its image
  bool good[2] = {false, false};  // partitions without bad blocks

  const char* chosen_path() const { return kCopyPaths[chosen]; }

  // The copy a write goes to: the one not chosen, when its partition is
  // good, so that the chosen copy stays intact until the new one is complete
  // and newer by its flags; otherwise the chosen one itself.
  int WriteTarget() const;

  // Reads copy `index` again after a write to it and makes it the chosen
  // one. False when it cannot be read or is not a valid image.
  bool Reload(int index);
};

// Chooses the copy: each partition must pass the bad-block check, read a
// whole image and carry its CRC; of two valid copies the newer is chosen.
// False, logged, when no copy is valid or a good partition cannot be read.
bool SelectCopy(Selection* selection);

}  // namespace hwkit::env

#endif  // HWKIT_ENV_ENV_COPIES_H_
