// Reading the process's memory and writing it as one log line.
#include <sys/prctl.h>

#include "logsink.h"
#include "reporter_state.h"

namespace memsentry {

namespace {

constexpr int kThreadNameSize = 100;

}  // namespace

MemoryReading ReadMemory(rlmemsentry_state* state) {
  MemoryReading reading = {0, {0, 0, 0}};
  // One lock covers the pid and both readings. It is released before the caller logs, so slow
  // logging doesn't hold up other threads.
  rl_mutex_lock(state->mutex);
  reading.resident_kib = GetProcessRssMemory(static_cast<unsigned int>(state->pid));
  GetProcessMemory(&reading.alloc);
  rl_mutex_unlock(state->mutex);
  return reading;
}

void WriteMemoryLine(rlmemsentry_t* reporter, const char* text, const char* function, int line) {
  const MemoryReading reading = ReadMemory(reporter->state);
  char thread_name[kThreadNameSize] = {};
  // This names the thread that asked for the line, while the resident memory is that of the
  // registered pid; the two may belong to different processes.
  prctl(PR_GET_NAME, thread_name, 0, 0, 0);
  // Null texts are replaced by empty ones because %s must not be given a null pointer.
  rl_log_err("%s,%s:%d,%s,rss:%lu(KB),malloc:[total]:%u,[used]:%u,[free]:%u", thread_name,
             function != nullptr ? function : "", line, text != nullptr ? text : "",
             reading.resident_kib, reading.alloc.total, reading.alloc.used, reading.alloc.free);
}

}  // namespace memsentry
