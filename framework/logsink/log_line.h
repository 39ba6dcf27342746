// Formatting of one log line: "%s pid%d,tid%d,l%d: %s".
#ifndef FRAMEWORK_LOGSINK_LOG_LINE_H_
#define FRAMEWORK_LOGSINK_LOG_LINE_H_

#include <cstdarg>
#include <cstddef>

namespace logsink {

struct LineOrigin {
  const char* name;
  int pid;
  int tid;
  int level;
};

// A message of `level` is written when the current level is that level or
// higher and its format is neither null nor empty.
inline bool ShouldWrite(int current_level, int level, const char* format) {
  return level <= current_level && format != nullptr && format[0] != '\0';
}

// Writes the prefixed line into out (size bytes, at most 4095 characters plus
// the terminator) and returns its length.
size_t FormatLogLine(char* out, size_t size, const LineOrigin& origin, const char* format,
                     va_list args);

// Formats the caller's text alone into out (size bytes, terminator included)
// and returns its length.
size_t FormatText(char* out, size_t size, const char* format, va_list args);

}  // namespace logsink

#endif  // FRAMEWORK_LOGSINK_LOG_LINE_H_
