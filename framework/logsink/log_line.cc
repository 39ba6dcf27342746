#include "log_line.h"

#include <cstdio>

#include "logsink.h"

namespace logsink {

size_t FormatLogLine(char* out, size_t size, const LineOrigin& origin, const char* format,
                     va_list args) {
  if (size == 0) return 0;
  size_t limit = size - 1 < RL_LOG_LINE_MAX ? size - 1 : RL_LOG_LINE_MAX;
  int prefix = snprintf(out, limit + 1, "%s pid%d,tid%d,l%d: ", origin.name, origin.pid, origin.tid,
                        origin.level);
  if (prefix < 0) {
    out[0] = '\0';
    return 0;
  }
  size_t used = static_cast<size_t>(prefix) < limit ? static_cast<size_t>(prefix) : limit;
  if (used < limit) {
    int text = vsnprintf(out + used, limit + 1 - used, format, args);
    if (text > 0) used += static_cast<size_t>(text) < limit - used ? text : limit - used;
  }
  out[used] = '\0';
  return used;
}

}  // namespace logsink
