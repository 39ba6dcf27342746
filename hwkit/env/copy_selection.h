// Which of the two environment copies is the newer one.
#ifndef HWKIT_ENV_COPY_SELECTION_H_
#define HWKIT_ENV_COPY_SELECTION_H_

#include <cstdint>

namespace hwkit::env {

struct CopyState {
  bool valid;
  uint8_t flags;
};

// True when a copy with flags `a` is newer than one with flags `b`: 0 follows
// 255, otherwise the greater is newer.
bool IsNewerFlags(uint8_t a, uint8_t b);

// The index (0 or 1) of the copy to use, -1 when neither is valid. A single
// valid copy is used whatever its flags; with equal flags copy 0 is kept.
int ChooseNewest(const CopyState& copy0, const CopyState& copy1);

}  // namespace hwkit::env

#endif  // HWKIT_ENV_COPY_SELECTION_H_
