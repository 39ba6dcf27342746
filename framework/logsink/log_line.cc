/*
 * Formats log text into a caller's buffer, cutting what does not fit and leaving a terminated
 * string whenever size is not zero. Both formatters pass the printf result through StoredLength,
 * because that result is the length wanted, not the length stored.
 */
#include "log_line.h"

#include <cstdio>

#include "logsink.h"

namespace logsink {

namespace {

// The length vsnprintf/snprintf left in a buffer of `room` bytes.
size_t StoredLength(int wanted, size_t room) {
  // With room 12, a wanted length of 29 gives 11. A formatting error is negative and counts as
  // nothing stored.
  if (wanted <= 0 || room == 0) return 0;
  return static_cast<size_t>(wanted) < room ? static_cast<size_t>(wanted) : room - 1;
}

}  // namespace

size_t FormatLogLine(char* out, size_t size, const LineOrigin& origin, const char* format,
                     va_list args) {
  if (size == 0) return 0;
  size_t room = size < RL_LOG_LINE_MAX + 1 ? size : RL_LOG_LINE_MAX + 1;
  size_t used = StoredLength(snprintf(out, room, "%s pid%d,tid%d,l%d: ", origin.name, origin.pid,
                                      origin.tid, origin.level),
                             room);
  // When the prefix has filled the buffer, only the terminator's byte is left and the text is
  // skipped.
  if (used + 1 < room)
    used += StoredLength(vsnprintf(out + used, room - used, format, args), room - used);
  out[used] = '\0';
  return used;
}

size_t FormatText(char* out, size_t size, const char* format, va_list args) {
  if (size == 0) return 0;
  size_t used = StoredLength(vsnprintf(out, size, format, args), size);
  out[used] = '\0';
  return used;
}

}  // namespace logsink
