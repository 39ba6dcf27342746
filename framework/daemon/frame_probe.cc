// A small daemon on the frame, for the frame's own tests: it logs every
// message it is handed, logs a line at every level on 0x7F0002 and quits in
// order on 0x7F0001.
#include <chrono>

#include "daemon/daemon.h"
#include "logsink.h"
#include "rl_export.h"

namespace {

constexpr int kQuitRequest = 0x7F0001;
constexpr int kBarrier = 0x7F0002;

const daemon_frame::DaemonProfile kProfile = [] {
  daemon_frame::DaemonProfile profile{"frameprobe", "1.0.0.1", 9};
  profile.kill_self_text = "This is not error. Frameprobe process receives kill_self msg";
  profile.quit_text = "This is not error. Frameprobe process quit normally";
  return profile;
}();

class ProbeHandler : public daemon_frame::MessageHandler {
 public:
  void HandleMessage(const IPC_MSG& msg) override {
    rl_log_debug("frameprobe debug 0x%x", msg.id);
    rl_log_info("frameprobe got 0x%x p1 %d p2 %d len %d", msg.id, msg.param1, msg.param2, msg.len);
    if (msg.id == kQuitRequest) set_quitflag(1);
    if (msg.id == kBarrier) rl_log_emerg("frameprobe barrier %d", msg.param1);
  }
};

}  // namespace

extern "C" RL_EXPORT void ShowVersion() {
  daemon_frame::LogBanner(kProfile.name, kProfile.version, __DATE__, __TIME__);
}

int main(int argc, char** argv) {
  daemon_frame::Daemon daemon(kProfile, ShowVersion);
  daemon.Start(argc, argv);
  ProbeHandler handler;
  if (daemon.Listen(&handler) != 0) return 1;
  daemon.RunMainLoop([] {}, std::chrono::milliseconds(100));
  daemon.Stop();
  return daemon.Finish();
}
