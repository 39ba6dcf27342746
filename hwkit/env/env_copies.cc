/*
 * Finds the current environment among two flash partitions and decides where the next write goes.
 * SelectCopy checks both partitions and fills a Selection with the winner's index and image. A
 * writer then asks WriteTarget for the partition, writes it, and calls Reload so that the
 * Selection matches the flash again.
 */
#include "env_copies.h"

#include "copy_selection.h"
#include "envimage/env_image.h"
#include "envimage/partition_image.h"
#include "logsink.h"
#include "nand_check.h"

namespace hwkit::env {

namespace {

// True when `image` is a whole image with a matching CRC; else logged.
bool ValidImage(const std::vector<uint8_t>& image, const char* path) {
  switch (envimage::CheckImage(image.data(), image.size())) {
    case envimage::ImageCheck::kValid:
      return true;
    case envimage::ImageCheck::kShort:
      rl_log_err("Err: envimage size is less then CONFIG_ENV_SIZE\n");
      return false;
    case envimage::ImageCheck::kBadCrc:
      rl_log_err("Err: invalid image %s\n", path);
      return false;
  }
  return false;
}

}  // namespace

int Selection::WriteTarget() const {
  // Needs chosen to be 0 or 1, so a successful SelectCopy must come first; -1 would index good[2].
  const int other = 1 - chosen;
  return good[other] ? other : chosen;
}

bool Selection::Reload(int index) {
  // Read into a local buffer, so a failed reload leaves the previous choice and image untouched.
  std::vector<uint8_t> bytes;
  if (!envimage::ReadPartitionImage(kCopyPaths[index], &bytes) ||
      !ValidImage(bytes, kCopyPaths[index])) {
    return false;
  }
  chosen = index;
  image = std::move(bytes);
  return true;
}

bool SelectCopy(Selection* selection) {
  *selection = Selection();
  std::vector<uint8_t> images[2];
  CopyState states[2] = {{false, 0}, {false, 0}};
  for (int i = 0; i < 2; ++i) {
    // A partition that fails the check keeps good false and its state invalid, so it is neither
    // chosen nor written to.
    if (nand_check_bad(kCopyPaths[i]) != 0) continue;
    selection->good[i] = true;
    if (!envimage::ReadPartitionImage(kCopyPaths[i], &images[i])) {
      rl_log_err("read %s err!", kCopyPaths[i]);
      return false;
    }
    states[i].valid = ValidImage(images[i], kCopyPaths[i]);
    if (states[i].valid) {
      // Flags are read after the image has passed its check, so the buffer is known to be long
      // enough.
      states[i].flags = envimage::ImageFlags(images[i].data());
    } else {
      rl_log_err("env%d crc check err\n", i);
    }
  }
  const int chosen = ChooseNewest(states[0], states[1]);
  if (chosen < 0) {
    rl_log_err("env0 and env1 crc check err\n");
    return false;
  }
  selection->chosen = chosen;
  selection->image = std::move(images[chosen]);
  return true;
}

}  // namespace hwkit::env
