/*
 * Starts programs, waits for them and reads what they log, for use by tests. WaitUntil is the
 * shared polling loop: log watches use it to look for a line and process objects to look for an
 * exit. A log watch remembers only a byte offset and reads the file again on each query. A process
 * object records whether its child was reaped, so that the child is waited for successfully just
 * once.
 */
#include "unit_process.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace unittest {

namespace {

off_t FileSize(const std::string& path) {
  struct stat st;
  // A log that doesn't exist yet counts as empty, so a watch made early sees it from its first
  // byte.
  return stat(path.c_str(), &st) == 0 ? st.st_size : 0;
}

}  // namespace

SyslogWatch::SyslogWatch(std::string path) : path_(std::move(path)) {
  Mark();
}

void SyslogWatch::Mark() {
  start_ = FileSize(path_);
}

std::string SyslogWatch::NewText() const {
  std::string text = ReadWholeFile(path_);
  // Marked at 500 and now 620 bytes long, the log yields its last 120 bytes; the size check also
  // keeps substr from throwing when the file has shrunk.
  return static_cast<off_t>(text.size()) > start_ ? text.substr(start_) : std::string();
}

std::vector<std::string> SyslogWatch::LinesWith(const std::string& needle) const {
  std::vector<std::string> lines;
  std::istringstream in(NewText());
  std::string line;
  while (std::getline(in, line)) {
    if (line.find(needle) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

std::optional<std::string> SyslogWatch::WaitForLine(const std::string& needle,
                                                    milliseconds timeout) const {
  std::optional<std::string> found;
  WaitUntil(
      [&] {
        auto lines = LinesWith(needle);
        if (!lines.empty()) found = lines.front();
        return found.has_value();
      },
      timeout);
  return found;
}

UnitProcess::UnitProcess(std::vector<std::string> argv) {
  pid_ = fork();
  if (pid_ == 0) {
    // Parent and child both set the group, so it exists whichever runs first; otherwise an early
    // Stop could miss it.
    setpgid(0, 0);
    std::vector<char*> args;
    for (auto& arg : argv) args.push_back(arg.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    fprintf(stderr, "cannot run %s\n", args[0]);
    // _exit leaves the exit handlers and buffered output copied from the parent alone.
    _exit(127);
  }
  if (pid_ > 0) setpgid(pid_, pid_);
}

UnitProcess::~UnitProcess() {
  Stop();
}

// Reaches the program itself only, unlike Stop, which signals its group.
bool UnitProcess::Signal(int signal) const {
  return pid_ > 0 && kill(pid_, signal) == 0;
}

std::optional<int> UnitProcess::WaitExit(milliseconds timeout) {
  if (pid_ <= 0 || reaped_) return std::nullopt;
  int status = 0;
  bool ended = WaitUntil([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, timeout);
  if (!ended) return std::nullopt;
  reaped_ = true;
  return status;
}

void UnitProcess::Stop() {
  // After a failed fork pid_ is -1, and negating it below would aim the signal at process 1.
  if (pid_ <= 0) return;
  // Sent even when the program was already reaped, since its children may still be running in the
  // group.
  kill(-pid_, SIGKILL);
  if (!reaped_) {
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result{-1, ""};
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  int status = pclose(pipe);
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  // A shell ended by SIGKILL, signal 9, gives 137.
  if (WIFSIGNALED(status)) result.exit_code = 128 + WTERMSIG(status);
  return result;
}

bool WaitUntil(const std::function<bool()>& done, milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // Testing before looking at the clock gives `done` at least one try, even with a zero timeout.
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace unittest
