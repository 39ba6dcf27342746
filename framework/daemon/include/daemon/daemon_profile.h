// What distinguishes one daemon's frame from another's.
#ifndef FRAMEWORK_DAEMON_DAEMON_PROFILE_H_
#define FRAMEWORK_DAEMON_DAEMON_PROFILE_H_

namespace daemon_frame {

struct DaemonProfile {
  const char* name;     // log name; the process dump goes to /tmp/<name>_exit
  const char* version;  // shown in the banner
  int ipc_id;           // process id on the bus
  // Log level used whatever the command line or the settings say; -1 for none.
  int fixed_log_level = -1;
  // Interface of the log's raw channel when message 0x420005 re-opens it.
  const char* mac_log_interface = "eth0";
  // Text logged at error level for the kill-self notice (message 3); null when
  // the daemon does not take that message.
  const char* kill_self_text = nullptr;
  // Whether the memory reporter is registered and messages 0x420002 to
  // 0x420004 reach it.
  bool uses_memory_reporter = true;
  // Whether message 8 sets the log level.
  bool takes_log_level_message = true;
  // Also catch SIGTERM.
  bool catches_sigterm = false;
  // SIGUSR1 ends the process (otherwise it only raises the level to debug).
  bool sigusr1_exits = true;
  // A caught signal writes the process list to /tmp/<name>_exit.
  bool dumps_process_list = true;
  // Logged at info level when the daemon shuts down in order.
  const char* quit_text = nullptr;
};

}  // namespace daemon_frame

#endif  // FRAMEWORK_DAEMON_DAEMON_PROFILE_H_
