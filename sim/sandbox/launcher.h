// The host side of the sandbox: starts the unit's namespaces and init, and
// runs, enters and stops units.
#ifndef SIM_SANDBOX_LAUNCHER_H_
#define SIM_SANDBOX_LAUNCHER_H_

#include "sandbox_options.h"

namespace sandbox {

// Exit statuses of `run` besides the command's own.
inline constexpr int kExitRebooted = 99;
inline constexpr int kExitHalted = 98;

int RunUnit(const Options& options);
int ExecInUnit(const Options& options);
int StopUnit(const Options& options);

}  // namespace sandbox

#endif  // SIM_SANDBOX_LAUNCHER_H_
