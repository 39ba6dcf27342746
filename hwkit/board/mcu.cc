// The companion MCU: its device handle, the relay state and its version.
#include <cstdint>
#include <cstdlib>

#include "board_io.h"
#include "board_requests.h"
#include "hwkit/hwkit_board.h"
#include "kept_handle.h"
#include "logsink.h"

namespace hwkit {

// Built on the first call and never deleted, so the handle and its mutex stay usable while the
// process exits.
KeptHandle& McuHandle() {
  static KeptHandle* const handle = new KeptHandle(kMcu);
  return *handle;
}

}  // namespace hwkit

using namespace hwkit;

extern "C" {

int hwkit_open_n79e814(void) {
  return McuHandle().Get();
}
int hwkit_close_n79e814(void) {
  return McuHandle().Close();
}

int hwkit_get_relay_state(int* state) {
  if (state == nullptr) return -1;
  // The driver receives the caller's value in a local copy; *state changes only when the request
  // succeeds.
  int32_t value = *state;
  if (McuHandle().Ioctl(kGetRelayState, &value, sizeof value, true) < 0) {
    rl_log_err("IOCTL relay status get failed.");
    return -1;
  }
  *state = value;
  return 0;
}

int hwkit_get_mcu_version(void) {
  constexpr size_t kMaxText = 24;
  const auto text = ReadBoardFile(kMcuVersionFile, kMaxText);
  if (!text) return -1;
  // Text that does not start with a number gives 0, so -1 is left for an unreadable file.
  return atoi(text->c_str());
}

}  // extern "C"
