/*
 * Builds and parses the dotted version of eight numbers and derives the low-configuration flag
 * from it. LowConfigOf takes only text that ParseHwVersion accepts whole, with 212 or 213 in
 * front, and tests bit 3 of the fourth number, where FormatHwVersion puts the hardware id.
 */
#include "hw_version.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "logsink.h"

namespace hwkit {

std::string FormatHwVersion(int mcu_version, int hardware_id) {
  char text[48];
  snprintf(text, sizeof text, "%d.0.%d.%d.%d.0.0.0", kModelId, mcu_version & 0xFF, hardware_id,
           (mcu_version >> 16) & 0xFF);
  return text;
}

std::optional<std::array<long, 8>> ParseHwVersion(const std::string& text) {
  std::array<long, 8> numbers{};
  const char* cursor = text.c_str();
  for (size_t i = 0; i < numbers.size(); ++i) {
    // strtol alone would skip blanks and accept a sign, so a digit is required first; this also
    // refuses the empty number in "212..1".
    if (*cursor < '0' || *cursor > '9') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    numbers[i] = strtol(cursor, &end, 10);
    if (errno != 0) return std::nullopt;
    // A dot must follow each of the first seven numbers and the end of the text the eighth, which
    // refuses shorter and longer versions.
    const char expected = i + 1 < numbers.size() ? '.' : '\0';
    if (*end != expected) return std::nullopt;
    cursor = end + 1;
  }
  return numbers;
}

int LowConfigOf(const std::string& text) {
  const auto numbers = ParseHwVersion(text);
  if (!numbers || ((*numbers)[0] != 212 && (*numbers)[0] != 213)) {
    rl_log_info("no lowconfigver");
    return 0;
  }
  return ((*numbers)[3] & 8) != 0 ? 1 : 0;
}

}  // namespace hwkit
