/*
 * Orders the two copies by a one-byte counter that wraps, so a copy written with flags 0 on top of
 * 255 still counts as the newer.
 */
#include "copy_selection.h"

namespace hwkit::env {

bool IsNewerFlags(uint8_t a, uint8_t b) {
  if (a == 0 && b == 255) return true;
  if (a == 255 && b == 0) return false;
  return a > b;
}

int ChooseNewest(const CopyState& copy0, const CopyState& copy1) {
  if (copy0.valid && copy1.valid) return IsNewerFlags(copy1.flags, copy0.flags) ? 1 : 0;
  if (copy0.valid) return 0;
  if (copy1.valid) return 1;
  return -1;
}

}  // namespace hwkit::env
