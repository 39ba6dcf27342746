// The frame every long-running program of the unit is built on: start-up in a
// fixed order, the bus handler for the frame's own messages, the message
// thread, the main loop until the quit flag, and an orderly shutdown.
//
//   int main(int argc, char** argv) {
//     daemon_frame::Daemon daemon(kProfile, ShowVersion);
//     daemon.Start(argc, argv);
//     ... create the program's singletons ...
//     if (daemon.Listen(&handler) != 0) return 1;
//     daemon.RunMainLoop([] { ... }, std::chrono::milliseconds(100));
//     daemon.Stop();
//     ... release the singletons ...
//     return daemon.Finish();
//   }
#ifndef FRAMEWORK_DAEMON_DAEMON_H_
#define FRAMEWORK_DAEMON_DAEMON_H_

#include <chrono>
#include <functional>
#include <memory>

#include "daemon/daemon_profile.h"
#include "daemon/message_handler.h"
#include "daemon/message_queue.h"
#include "daemon/message_thread.h"
#include "msgbus.h"

namespace daemon_frame {

// Logs "Init %s, Version %s, Build at %s %s" at info level.
void LogBanner(const char* name, const char* version, const char* build_date,
               const char* build_time);

class Daemon {
 public:
  Daemon(const DaemonProfile& profile, void (*show_version)());
  Daemon(const Daemon&) = delete;
  Daemon& operator=(const Daemon&) = delete;

  // Signals, quit flag, configuration store, log level (command line, else
  // the setting), log and its mirror, banner.
  void Start(int argc, char** argv);

  // Starts the message thread on `handler`, then registers on the bus and
  // starts the reader. 0, or -1 when the handler is missing or the bus refused.
  int Listen(MessageHandler* handler);

  // Names the main thread "main" and calls `tick` every `period` until the
  // quit flag is raised.
  void RunMainLoop(const std::function<void()>& tick, std::chrono::milliseconds period);

  // Leaves the bus and waits for the message thread to finish its batch.
  void Stop();

  // Logs the profile's quit text, closes the configuration store; returns 0.
  int Finish();

 private:
  static void OnIpcMessage(IPC_MSG* msg, void* context);

  const DaemonProfile& profile_;
  void (*show_version_)();
  MessageQueue queue_;
  MessageHandler* handler_ = nullptr;
  std::unique_ptr<MessageThread> thread_;
};

}  // namespace daemon_frame

#endif  // FRAMEWORK_DAEMON_DAEMON_H_
