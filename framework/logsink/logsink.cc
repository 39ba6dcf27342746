// Process-wide log state and the level functions.
#include "logsink.h"

#include <sys/syscall.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cstdarg>
#include <cstring>

#include "log_line.h"

namespace {

constexpr size_t kNameMax = 15;

struct LogState {
  std::atomic<bool> initialised{false};
  char name[kNameMax + 1] = {};
  int pid = 0;
  std::atomic<int> level{0};
};

LogState g_log;

void WriteLine(int level, const char* format, va_list args) {
  if (format == nullptr || format[0] == '\0') return;
  if (g_log.level.load(std::memory_order_relaxed) < level) return;
  char line[RL_LOG_LINE_MAX + 1];
  logsink::LineOrigin origin{g_log.name, g_log.pid, static_cast<int>(syscall(SYS_gettid)), level};
  logsink::FormatLogLine(line, sizeof line, origin, format, args);
  syslog(level, "%s", line);
}

}  // namespace

extern "C" {

int rl_log_init(const char* name, int level) {
  bool expected = false;
  if (!g_log.initialised.compare_exchange_strong(expected, true)) return 0;
  closelog();
  if (name != nullptr) {
    strncpy(g_log.name, name, kNameMax);
    g_log.name[kNameMax] = '\0';
  }
  g_log.pid = getpid();
  g_log.level.store(level);
  openlog("", LOG_NDELAY, LOG_USER);
  return 0;
}

void rl_log_deinit(void) {
  closelog();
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

}  // extern "C"
