// The INI reader over a loaded file's text.
#ifndef HWKIT_FACTORY_PROFILE_INI_H_
#define HWKIT_FACTORY_PROFILE_INI_H_

#include <optional>
#include <string>

namespace hwkit {

// The value of `key` in `section` of INI text: "[section]" lines open a
// section, "key=value" lines hold values (blanks and tabs around key and
// value removed), lines starting with ';' are comments.
std::optional<std::string> ProfileValue(const std::string& text, const std::string& section,
                                        const std::string& key);

}  // namespace hwkit

#endif  // HWKIT_FACTORY_PROFILE_INI_H_
