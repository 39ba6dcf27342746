// The library's version line.
#include "bedrock/rl_version.h"
#include "logsink.h"

extern "C" void bedrock_show_version(void) {
  // The stamp is when this file was compiled, not the library linked.
  rl_log_info("Init %s, Version %s, Build at %s %s", BEDROCK_NAME, BEDROCK_VERSION, __DATE__,
              __TIME__);
}
