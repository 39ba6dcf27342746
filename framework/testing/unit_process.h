// Helpers of tests that run inside the unit sandbox: start programs, watch the
// unit's log, and stop everything they started.
#ifndef FRAMEWORK_TESTING_UNIT_PROCESS_H_
#define FRAMEWORK_TESTING_UNIT_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace unittest {

using std::chrono::milliseconds;
inline constexpr milliseconds kDefaultWait{5000};

// The unit's log (/var/log/messages, written by syslogd), read from the point
// at which the watch was made or last marked.
class SyslogWatch {
 public:
  explicit SyslogWatch(std::string path = "/var/log/messages");

  // Moves the starting point to the current end of the log.
  void Mark();
  // Text logged since the starting point.
  std::string NewText() const;
  // Lines since the starting point that contain `needle`.
  std::vector<std::string> LinesWith(const std::string& needle) const;
  // Waits until a line containing `needle` is logged; returns that line.
  std::optional<std::string> WaitForLine(const std::string& needle,
                                         milliseconds timeout = kDefaultWait) const;

 private:
  std::string path_;
  off_t start_ = 0;
};

// A program started inside the unit in a process group of its own. Whatever
// is left of the group is killed when the object goes.
class UnitProcess {
 public:
  explicit UnitProcess(std::vector<std::string> argv);
  ~UnitProcess();
  UnitProcess(const UnitProcess&) = delete;
  UnitProcess& operator=(const UnitProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool Signal(int signal) const;
  // Waits for the program to end; its wait status, or nothing on time-out.
  std::optional<int> WaitExit(milliseconds timeout = kDefaultWait);
  // Kills the whole process group and reaps the program.
  void Stop();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

struct CommandResult {
  int exit_code;  // 128 + signal for a killed command
  std::string output;
};

// Runs a shell command inside the unit and collects its output.
CommandResult RunCommand(const std::string& command);

// Polls `done` until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& done, milliseconds timeout = kDefaultWait);

std::string ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);

}  // namespace unittest

#endif  // FRAMEWORK_TESTING_UNIT_PROCESS_H_
