#include "env_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/sem.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "bedrock/rl_keyed_sem.h"
#include "logsink.h"

namespace hwkit::env {

namespace {

using Clock = std::chrono::steady_clock;

// Held while a waiter checks a holder again and takes the lock over.
constexpr char kTakeOverGuard[] = "/tmp/env_lock.takeover";

union SemArgument {
  int value;
  semid_ds* status;
};

// The semaphore's value and the last process that operated on it, with the
// time of that operation: while the value is 0, the holder and its take.
struct Holder {
  int value = 1;
  pid_t pid = 0;
  time_t since = 0;
  bool operator==(const Holder& other) const {
    return value == other.value && pid == other.pid && since == other.since;
  }
};

bool ReadHolder(int id, Holder* holder) {
  semid_ds status{};
  SemArgument argument;
  argument.status = &status;
  holder->value = semctl(id, 0, GETVAL);
  holder->pid = semctl(id, 0, GETPID);
  if (holder->value < 0 || holder->pid < 0 || semctl(id, 0, IPC_STAT, argument) != 0) return false;
  holder->since = status.sem_otime;
  return true;
}

// True when process `pid` is known to have ended (a zombie has too). A pid
// of 0 is a process outside this PID namespace: not known.
bool ProcessGone(pid_t pid) {
  if (pid <= 0) return false;
  if (kill(pid, 0) != 0) return errno == ESRCH;
  const std::string path = "/proc/" + std::to_string(pid) + "/stat";
  FILE* file = fopen(path.c_str(), "re");
  if (file == nullptr) return false;
  char line[512];
  const bool read = fgets(line, sizeof line, file) != nullptr;
  fclose(file);
  if (!read) return false;
  const char* end_of_name = strrchr(line, ')');
  if (end_of_name == nullptr || end_of_name[1] != ' ') return false;
  return end_of_name[2] == 'Z' || end_of_name[2] == 'X';
}

// Takes the lock from `holder` unless anything changed since it was seen:
// one atomic operation that checks the value is still 0 and gives and takes
// the semaphore, so that this process becomes its last operator.
bool TakeOver(int id, const Holder& holder) {
  const int guard = open(kTakeOverGuard, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (guard < 0) return false;
  bool taken = false;
  if (flock(guard, LOCK_EX) == 0) {
    Holder now;
    if (ReadHolder(id, &now) && now == holder) {
      sembuf operations[3] = {{0, 0, IPC_NOWAIT}, {0, 1, 0}, {0, -1, 0}};
      taken = semop(id, operations, 3) == 0;
    }
  }
  close(guard);
  return taken;
}

timespec ToTimespec(std::chrono::milliseconds span) {
  timespec value;
  value.tv_sec = static_cast<time_t>(span.count() / 1000);
  value.tv_nsec = static_cast<long>(span.count() % 1000) * 1000000L;
  return value;
}

// The id of the semaphore, created when missing; -1 on failure.
int FindSemaphore(int key) {
  if (rl_sem_create(key) < 0) return -1;
  return semget(static_cast<key_t>(key), 1, 0);
}

}  // namespace

EnvLock::EnvLock(int key, EnvLockLimits limits) : key_(key) {
  int id = FindSemaphore(key);
  Holder watched;
  Clock::time_point watched_since;
  while (id >= 0) {
    sembuf take = {0, -1, 0};
    const timespec slice = ToTimespec(limits.slice);
    if (semtimedop(id, &take, 1, &slice) == 0) {
      held_ = true;
      return;
    }
    if (errno == EINTR) continue;
    if (errno == EIDRM || errno == EINVAL) {
      // Removed under our feet: wait on the one that takes its place.
      const int again = FindSemaphore(key);
      id = again == id ? -1 : again;
      continue;
    }
    if (errno != EAGAIN) break;
    Holder holder;
    if (!ReadHolder(id, &holder) || holder.value != 0) continue;
    const Clock::time_point now = Clock::now();
    if (!(holder == watched)) {
      watched = holder;
      watched_since = now;
    }
    const bool gone = ProcessGone(holder.pid);
    if (!gone && now - watched_since < limits.longest_hold) continue;
    if (TakeOver(id, holder)) {
      if (gone) {
        rl_log_warn("env lock 0x%x: holder %d is gone, taking the lock over", key,
                    static_cast<int>(holder.pid));
      } else {
        rl_log_warn("env lock 0x%x: held by %d for %lld s, taking the lock over", key,
                    static_cast<int>(holder.pid),
                    static_cast<long long>(limits.longest_hold.count()));
      }
      held_ = true;
      return;
    }
  }
  rl_log_err("env lock 0x%x err: %s", key, strerror(errno));
}

EnvLock::~EnvLock() {
  if (held_) rl_sem_unlock(key_);
}

}  // namespace hwkit::env
