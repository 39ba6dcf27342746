/*
 * Looks up one variable by scanning the lines from the top, so the first of several equal names
 * wins.
 */
#include "unitfiles/env_conf.h"

#include <string_view>

#include "unitfiles/text_lines.h"

namespace unitfiles {

std::optional<std::string> ReadEnvConfValue(const std::string& path, const std::string& name) {
  if (name.empty()) return std::nullopt;
  const auto lines = ReadLines(path);
  if (!lines) return std::nullopt;
  for (std::string_view line : *lines) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t blank = line.find(' ');
    // Compares the whole first field, so "mtd1" doesn't match "mtd10"; without a blank that is the
    // entire line.
    if (line.substr(0, blank) != name) continue;
    if (blank == std::string_view::npos) return std::string();
    return std::string(line.substr(blank + 1));
  }
  return std::nullopt;
}

}  // namespace unitfiles
