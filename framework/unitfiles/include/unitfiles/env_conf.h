// The text mirror of the board environment (/tmp/env.conf): one line per
// variable, the name, a blank, the value.
#ifndef UNITFILES_ENV_CONF_H_
#define UNITFILES_ENV_CONF_H_

#include <optional>
#include <string>

namespace unitfiles {

inline constexpr char kEnvConfPath[] = "/tmp/env.conf";

// The value of the variable whose whole name (the first field of its line) is
// `name`, or nothing.
std::optional<std::string> ReadEnvConfValue(const std::string& path, const std::string& name);

}  // namespace unitfiles

#endif  // UNITFILES_ENV_CONF_H_
