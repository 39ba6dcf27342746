// The shipped defaults: one "ID KEY VALUE" line per setting, '#' comment
// lines and blank lines ignored. VALUE is the rest of the line, trimmed; a
// canonical integer is an integer, anything else text.
#ifndef CONFSTORE_DEFAULTS_FILE_H_
#define CONFSTORE_DEFAULTS_FILE_H_

#include <optional>
#include <string>
#include <vector>

#include "setting.h"

namespace confstore {

struct DefaultsFile {
  std::vector<Setting> settings;
  std::vector<int> bad_lines;  // 1-based numbers of lines that were skipped
};

// The settings of the file at `path`; an absent file has none. Nothing when
// the file exists but cannot be read.
std::optional<DefaultsFile> ReadDefaultsFile(const std::string& path);

}  // namespace confstore

#endif  // CONFSTORE_DEFAULTS_FILE_H_
