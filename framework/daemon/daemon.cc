/*
 * Carries a daemon through its life: Start prepares signals, configuration and logging, Listen
 * starts the message thread and the bus, RunMainLoop ticks until the quit flag is set, and Stop
 * and Finish close down. Bus messages enter at OnIpcMessage, which offers them to the frame first
 * and hands the rest to the handler together with the queue the message thread was given.
 */
#include "daemon/daemon.h"

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "confstore.h"
#include "daemon/fatal_signals.h"
#include "daemon/frame_messages.h"
#include "daemon/log_level_option.h"
#include "logsink.h"
#include "rlmemsentry.h"

namespace daemon_frame {

void LogBanner(const char* name, const char* version, const char* build_date,
               const char* build_time) {
  rl_log_info("Init %s, Version %s, Build at %s %s", name, version, build_date, build_time);
}

Daemon::Daemon(const DaemonProfile& profile, void (*show_version)())
    : profile_(profile), show_version_(show_version) {}

void Daemon::Start(int argc, char** argv) {
  InstallSignalHandlers(profile_);
  set_quitflag(0);
  cfg_init(0);
  // A negative level means undecided: the profile's fixed level wins, then the command line, then
  // the stored setting. With no fixed level, "-l 5" beats a setting of 7.
  int level = profile_.fixed_log_level;
  if (level < 0) level = LogLevelFromCommandLine(argc, argv);
  if (level < 0) level = cfg_get_int(kLogLevelConfigId, kLogLevelKey, kDefaultLogLevel);
  rl_log_init(profile_.name, level);
  cfg_maclog_init(profile_.name);
  if (profile_.uses_memory_reporter) {
    if (rlmemsentry_t* reporter = rlmemsentry_get()) {
      reporter->rlmemsentry_init(reporter, static_cast<int>(syscall(SYS_gettid)), profile_.ipc_id);
    }
  }
  if (show_version_ != nullptr) show_version_();
}

int Daemon::Listen(MessageHandler* handler) {
  // The handler and its thread are in place before ipc_run, because a message may arrive as soon
  // as the bus runs.
  handler_ = handler;
  thread_ = std::make_unique<MessageThread>(queue_, handler);
  if (!thread_->Start()) return -1;
  ipc_register(profile_.ipc_id);
  return ipc_run(&Daemon::OnIpcMessage, this);
}

void Daemon::RunMainLoop(const std::function<void()>& tick, std::chrono::milliseconds period) {
  prctl(PR_SET_NAME, "main");
  // The flag is looked at only between ticks, so quitting can take one tick plus one period.
  while (get_quitflag() == 0) {
    tick();
    usleep(static_cast<useconds_t>(period.count()) * 1000);
  }
}

void Daemon::Stop() {
  ipc_unregister();
  thread_.reset();  // joins
}

int Daemon::Finish() {
  if (profile_.quit_text != nullptr) rl_log_info("%s", profile_.quit_text);
  cfg_finit();
  return 0;
}

void Daemon::OnIpcMessage(IPC_MSG* msg, void* context) {
  auto* self = static_cast<Daemon*>(context);
  if (msg == nullptr || self == nullptr) {
    rl_log_err("ipc_handle failed, the input msg or data is NULL!");
    return;
  }
  if (HandleFrameMessage(self->profile_, *msg)) return;
  if (self->handler_ != nullptr) self->handler_->OnBusMessage(*msg, self->queue_);
}

}  // namespace daemon_frame
