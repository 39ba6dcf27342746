// The frame's signal handler: log the signal, keep the process list of that
// moment in /tmp/<name>_exit, close the configuration store and exit 0.
#ifndef FRAMEWORK_DAEMON_FATAL_SIGNALS_H_
#define FRAMEWORK_DAEMON_FATAL_SIGNALS_H_

#include "daemon/daemon_profile.h"

namespace daemon_frame {

// Presence of this file leaves the crash signals to their default action.
inline constexpr char kDebugMarkerPath[] = "/data/debug_file";

// Installs the handler for SIGINT, SIGSEGV, SIGILL, SIGHUP, SIGQUIT, SIGABRT and
// SIGBUS unless the debug marker exists, for SIGTERM when the profile asks,
// and for SIGUSR1 always. The profile must outlive the process.
void InstallSignalHandlers(const DaemonProfile& profile);

// The text logged for a signal, e.g. "Catch a signal SIGHUP, thread id %d.".
const char* SignalLogFormat(int signal);

}  // namespace daemon_frame

#endif  // FRAMEWORK_DAEMON_FATAL_SIGNALS_H_
