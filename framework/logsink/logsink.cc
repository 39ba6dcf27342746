// Process-wide log state, the level functions and the mirrors' entry points.
#include "logsink.h"

#include <sys/syscall.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "log_line.h"
#include "raw_mirror.h"
#include "udp_mirror.h"

namespace {

constexpr size_t kNameMax = 15;

// The name and pid are written only by the rl_log_init call that wins the initialised flag. The
// level can change at any time through rl_log_reset_level while other threads log, so it is
// atomic. Its initial 0 lets just RL_LOG_EMERG lines pass until a level is stored.
struct LogState {
  std::atomic<bool> initialised{false};
  char name[kNameMax + 1] = {};
  int pid = 0;
  std::atomic<int> level{0};
};

LogState g_log;
logsink::UdpMirror g_udp_mirror;
logsink::RawMirror g_raw_mirror;

// Formats once and hands the same line to the raw mirror and to syslog, since a va_list cannot be
// walked twice. The level is tested first, so a filtered line costs no formatting and no system
// call.
void WriteLine(int level, const char* format, va_list args) {
  if (!logsink::ShouldWrite(g_log.level.load(std::memory_order_relaxed), level, format)) return;
  char line[RL_LOG_LINE_MAX + 1];
  logsink::LineOrigin origin{g_log.name, g_log.pid, static_cast<int>(syscall(SYS_gettid)), level};
  size_t length = logsink::FormatLogLine(line, sizeof line, origin, format, args);
  // The terminating zero goes out with the line, hence the extra byte. The channel cuts long
  // payloads, and the zero is then lost with the tail.
  if (length > 0) g_raw_mirror.Send(line, length + 1);
  // The line is passed as an argument because a percent sign in it would otherwise be read as a
  // format.
  syslog(level, "%s", line);
}

}  // namespace

extern "C" {

int rl_log_init(const char* name, int level) {
  bool expected = false;
  // Later calls return 0 and change neither name, pid nor level. rl_log_deinit leaves the flag
  // set, so this holds after it too.
  if (!g_log.initialised.compare_exchange_strong(expected, true)) return 0;
  closelog();
  if (name != nullptr) {
    strncpy(g_log.name, name, kNameMax);
    // strncpy adds no terminator when the name has 15 or more characters; a 20-character name
    // keeps its first 15.
    g_log.name[kNameMax] = '\0';
  }
  g_log.pid = getpid();
  g_log.level.store(level);
  // The identity is empty because each line already starts with the name. openlog may keep the
  // pointer, which a literal allows.
  openlog("", LOG_NDELAY, LOG_USER);
  return 0;
}

void rl_log_deinit(void) {
  closelog();
  g_udp_mirror.Close();
  g_raw_mirror.Close();
}

void rl_log_reset_level(int level) {
  g_log.level.store(level);
}

#define RL_LOG_LEVEL_FUNCTION(function, level) \
  void function(const char* format, ...) {     \
    va_list args;                              \
    va_start(args, format);                    \
    WriteLine(level, format, args);            \
    va_end(args);                              \
  }

RL_LOG_LEVEL_FUNCTION(rl_log_debug, RL_LOG_DEBUG)
RL_LOG_LEVEL_FUNCTION(rl_log_info, RL_LOG_INFO)
RL_LOG_LEVEL_FUNCTION(rl_log_notice, RL_LOG_NOTICE)
RL_LOG_LEVEL_FUNCTION(rl_log_warn, RL_LOG_WARN)
RL_LOG_LEVEL_FUNCTION(rl_log_err, RL_LOG_ERR)
RL_LOG_LEVEL_FUNCTION(rl_log_crit, RL_LOG_CRIT)
RL_LOG_LEVEL_FUNCTION(rl_log_alert, RL_LOG_ALERT)
RL_LOG_LEVEL_FUNCTION(rl_log_emerg, RL_LOG_EMERG)

int rl_log_remote_init(const char* address, int port) {
  return g_udp_mirror.Open(address, port);
}

void rl_log_remote_debug(const char* format, ...) {
  // Neither the current level nor syslog plays a part here: the text goes to the UDP mirror alone,
  // without a prefix.
  if (!g_udp_mirror.is_open() || format == nullptr || format[0] == '\0') return;
  char text[RL_LOG_TEXT_MAX];
  va_list args;
  va_start(args, format);
  size_t length = logsink::FormatText(text, sizeof text, format, args);
  va_end(args);
  g_udp_mirror.Send(text, length + 1);
}

int rl_log_mac_protoco_init(int ether_type, const char* local_mac, const char* ifname,
                            const char* peer_mac) {
  // RawMirror::Open takes a null peer to mean broadcast, so it is refused here;
  // rl_log_mac_protoco_init_v2 is the broadcast way in.
  if (peer_mac == nullptr) return -1;
  return g_raw_mirror.Open(ether_type, local_mac, ifname, peer_mac, "mac protocol create failed\n");
}

int rl_log_mac_protoco_init_v2(int ether_type, const char* local_mac, const char* ifname) {
  return g_raw_mirror.Open(ether_type, local_mac, ifname, nullptr, "mac protocol create failed");
}

void rl_log_mac_protoco_send(const char* format, ...) {
  if (!g_raw_mirror.is_open() || format == nullptr || format[0] == '\0') return;
  char text[RL_LOG_TEXT_MAX];
  va_list args;
  va_start(args, format);
  size_t length = logsink::FormatText(text, sizeof text, format, args);
  va_end(args);
  // The terminator is not sent here, unlike in WriteLine and rl_log_remote_debug.
  g_raw_mirror.Send(text, length);
}

}  // extern "C"
