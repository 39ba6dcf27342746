// The CPU temperature of the SoC's sensor.
#include <cstdlib>
#include <cstring>

#include "board_io.h"
#include "board_requests.h"
#include "hwkit/hwkit_board.h"
#include "logsink.h"

using namespace hwkit;

extern "C" int hwkit_get_cpu_temp(void) {
  int read_error = 0;
  const auto text = ReadBoardFile(kCpuTemperatureFile, 64, &read_error);
  if (!text) {
    rl_log_err("open %s failed.\n", kCpuTemperatureFile);
    return -1;
  }
  // The text can be present even though the read failed, so the error is checked separately before
  // anything is parsed.
  if (read_error != 0) {
    rl_log_err("read %s failed. errno=%d\n", kCpuTemperatureFile, read_error);
    return -1;
  }
  const char* label = strstr(text->c_str(), "Temperature");
  if (label == nullptr) return -1;
  const char* digits = label + strlen("Temperature");
  char* end = nullptr;
  // strtol skips only white space: "Temperature 45" gives 45, while a colon before the number
  // leaves end at digits and the result is -1.
  const long value = strtol(digits, &end, 10);
  return end == digits ? -1 : static_cast<int>(value);
}
