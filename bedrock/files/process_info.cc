// Process memory and the host name.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "bedrock/rl_sysinfo.h"
#include "process_stat.h"

namespace bedrock {

namespace {

// The part of a stat line that is read: enough for the first 24 fields.
constexpr size_t kStatReadMax = 1023;

// Reads at most size-1 bytes of the file and terminates them; false when
// nothing could be read.
bool ReadStart(const char* path, char* buf, size_t size) {
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < size - 1) {
    ssize_t n = read(fd, buf + done, size - 1 - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  buf[done] = '\0';
  return done > 0;
}

}  // namespace

unsigned long ResidentPagesOf(const char* stat_line) {
  const char* name_end = strrchr(stat_line, ')');
  if (name_end == nullptr || name_end[1] != ' ') return 0;
  unsigned long virtual_size = 0, resident = 0;
  if (sscanf(name_end + 2,
             "%*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s "
             "%lu %lu ",
             &virtual_size, &resident) != 2) {
    return 0;
  }
  return resident;
}

}  // namespace bedrock

extern "C" {

unsigned long GetProcessRssMemory(unsigned int pid) {
  char path[32];
  snprintf(path, sizeof path, "/proc/%u/stat", pid);
  char line[bedrock::kStatReadMax + 1];
  if (!bedrock::ReadStart(path, line, sizeof line)) return 0;
  const unsigned long page_kib = static_cast<unsigned long>(sysconf(_SC_PAGESIZE)) / 1024;
  return bedrock::ResidentPagesOf(line) * page_kib;
}

rl_alloc_info_t* GetProcessMemory(rl_alloc_info_t* value) {
  return value;
}

rl_hostname_t* rl_gethostname(void) {
  static char name[RL_HOSTNAME_SIZE];
  static rl_hostname_t record = {name, 0};
  static std::mutex mutex;
  std::lock_guard<std::mutex> lock(mutex);
  if (gethostname(name, sizeof name) != 0) name[0] = '\0';
  name[sizeof name - 1] = '\0';
  record.length = static_cast<int>(strlen(name));
  return &record;
}

}  // extern "C"
