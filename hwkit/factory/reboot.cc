// Reboots: straight away with a dark screen, or through the phone process.
#include <unistd.h>

#include "bedrock/rl_system.h"
#include "hwkit/hwkit_board.h"
#include "hwkit/hwkit_factory.h"
#include "logsink.h"
#include "msgbus.h"

extern "C" {

// The panel lines and the backlight go to 0 first, and the 100 ms pause falls between that and the
// forced reboot.
int hwkit_reboot_v3s(void) {
  rl_log_info("hwkit_reboot_v3s");
  hwkit_set_lcd_bl_en(0);
  hwkit_set_lcd_pwr_en(0);
  hwkit_set_lcd_rst(0);
  hwkit_set_bklight(0);
  usleep(100 * 1000);
  return rl_system_ex("reboot -f", 5, 3);
}

int hwkit_reboot(void) {
  return hwkit_reboot_v3s();
}

// Stops at the first send that returns 0. Five failed tries sleep four times, since no wait
// follows the last.
int hwkit_reboot_safe(void) {
  constexpr int kRestartRequest = 7;
  constexpr int kTries = 5;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (ipc_send(IPC_ID_PHONE, kRestartRequest, 0, 0, nullptr, 0) == 0) break;
    if (attempt + 1 < kTries) sleep(1);
  }
  return 0;
}

}  // extern "C"
