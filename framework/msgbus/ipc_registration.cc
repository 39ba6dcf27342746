// Registration, quit flag and banner of the bus library.
#include "ipc_state.h"
#include "logsink.h"
#include "msgbus.h"

namespace msgbus {

IpcData& GlobalIpcData() {
  static IpcData data;
  return data;
}

}  // namespace msgbus

namespace {

std::atomic<int> g_quit_flag{0};

}  // namespace

extern "C" {

void ipc_show_version(void) {
  rl_log_info("Init %s, Version %s, Build at %s %s", "libmsgbus", "1.0.0.24", __DATE__, __TIME__);
}

void ipc_init(void) {
  ipc_show_version();
}

int ipc_register(int id) {
  msgbus::GlobalIpcData().id.store(id);
  return 0;
}

int set_quitflag(int value) {
  g_quit_flag.store(value, std::memory_order_relaxed);
  return value;
}

int get_quitflag(void) {
  return g_quit_flag.load(std::memory_order_relaxed);
}

}  // extern "C"
