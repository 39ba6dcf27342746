// Plain INI files: "[SECTION]" headers and "key=value" lines.
#ifndef UNITFILES_INI_FILE_H_
#define UNITFILES_INI_FILE_H_

#include <optional>
#include <string>

namespace unitfiles {

// The value of `key` in `section` of the file at `path`, or nothing when the
// file, the section or the key is missing.
std::optional<std::string> ReadIniValue(const std::string& path, const std::string& section,
                                        const std::string& key);

// Sets `key` in `section` to `value`, keeping every other line; adds the
// section or the key when missing. The file is replaced atomically.
bool WriteIniValue(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& value);

}  // namespace unitfiles

#endif  // UNITFILES_INI_FILE_H_
