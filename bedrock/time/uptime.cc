// System uptime in whole seconds, from /proc/uptime.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "bedrock/rl_time.h"
#include "uptime_text.h"

namespace bedrock {

// Walks the leading digits once, keeping the total in 64 bits while the limit is 32.
unsigned int UptimeSecondsFromText(std::string_view text) {
  constexpr unsigned int kNone = UINT_MAX;
  unsigned long long seconds = 0;
  size_t digits = 0;
  for (; digits < text.size() && text[digits] >= '0' && text[digits] <= '9'; ++digits) {
    seconds = seconds * 10 + static_cast<unsigned int>(text[digits] - '0');
    // Testing after each digit keeps the total below 4294967295 before the next multiplication, so
    // a digit run of any length cannot wrap. 4294967295 itself is refused because it is the
    // failure value.
    if (seconds >= kNone) return kNone;
  }
  if (digits == 0) return kNone;
  if (digits < text.size() && text[digits] != '.' && text[digits] != ' ' && text[digits] != '\n') {
    return kNone;
  }
  return static_cast<unsigned int>(seconds);
}

}  // namespace bedrock

extern "C" unsigned int rl_get_uptime_seconds(void) {
  int fd = open("/proc/uptime", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return UINT_MAX;
  char text[64];
  ssize_t length;
  // A signal can interrupt the read before any data arrives.
  do {
    length = read(fd, text, sizeof text);
  } while (length < 0 && errno == EINTR);
  close(fd);
  if (length <= 0) return UINT_MAX;
  return bedrock::UptimeSecondsFromText(std::string_view(text, static_cast<size_t>(length)));
}
