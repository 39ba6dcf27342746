// The device library's banner.
#include "hwkit/hwkit_version.h"
#include "logsink.h"

// The date and time are fixed when this file is compiled.
extern "C" int hwkit_show_version(void) {
  rl_log_info("Init %s, Version %s, Build at %s %s", "libhwkit", "1.0.0.219", __DATE__, __TIME__);
  return 0;
}
