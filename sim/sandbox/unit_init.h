// The unit's init: pid 1 of the sandbox's PID namespace.
#ifndef SIM_SANDBOX_UNIT_INIT_H_
#define SIM_SANDBOX_UNIT_INIT_H_

#include <string>
#include <vector>

#include "sandbox_options.h"

namespace sandbox {

// Bytes init writes on its status pipe to the launcher.
inline constexpr char kStatusReady = 'U';
inline constexpr char kStatusReboot = 'R';
inline constexpr char kStatusHalt = 'H';

// Environment of every process started inside the unit.
std::vector<std::string> UnitEnvironment(const std::vector<std::string>& extra);

// Starts syslogd, reports ready, runs the command (or idles) and reaps every
// orphan. Ends when the command ends (exit status of the command), or when
// asked to reboot (SIGTERM, as busybox reboot sends) or to halt (SIGUSR1,
// SIGUSR2): then everything inside is stopped first.
[[noreturn]] void RunInit(const Options& options, int status_fd);

}  // namespace sandbox

#endif  // SIM_SANDBOX_UNIT_INIT_H_
