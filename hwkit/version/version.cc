// The device library's banner.
#include "hwkit/hwkit_version.h"
#include "logsink.h"

extern "C" void hwkit_show_version(void) {
  rl_log_info("Init %s, Version %s, Build at %s %s", "libhwkit", "1.0.0.1", __DATE__, __TIME__);
}
