/*
 * Wraps the system calls that the sandbox needs for files, directory trees and child processes.
 * Most helpers report failure through their result, while Die ends the process. RunAndWait builds
 * on Spawn, and ExitCodeOf translates the raw wait status that it returns. RemoveContents works
 * downwards from open directory descriptors, with RemoveEntries and RemoveTree calling each other
 * for each level.
 */
#include "sys_util.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sandbox {

namespace {

// The pointers borrow the strings' own storage, so the vector passed in must outlive the result.
// The closing null pointer is what execvp requires.
std::vector<char*> CStrings(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (const auto& s : strings) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

void RemoveTree(int parent_fd, const char* name, dev_t device);

// Removes every entry of the open directory `fd` (which it closes), on `device` only.
void RemoveEntries(int fd, dev_t device) {
  // On success the stream owns fd and closedir closes it; fd stays usable for the calls relative
  // to it until then.
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return;
  }
  while (dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    RemoveTree(fd, entry->d_name, device);
  }
  closedir(dir);
}

void RemoveTree(int parent_fd, const char* name, dev_t device) {
  struct stat st;
  // Links are not followed, so a link is removed itself and its target stays.
  if (fstatat(parent_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    unlinkat(parent_fd, name, 0);
    return;
  }
  if (st.st_dev != device) return;  // a mount point: leave it
  int fd = openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  RemoveEntries(fd, device);
  // Fails, and leaves the directory in place, when something below was kept, such as a mount
  // point.
  unlinkat(parent_fd, name, AT_REMOVEDIR);
}

}  // namespace

void Die(const std::string& message, bool with_errno) {
  if (with_errno) {
    fprintf(stderr, "sandbox: %s: %s\n", message.c_str(), strerror(errno));
  } else {
    fprintf(stderr, "sandbox: %s\n", message.c_str());
  }
  _exit(125);
}

bool MakeDirs(const std::string& path) {
  std::string partial;
  size_t start = 0;
  // Creates each prefix in turn: for "/a/b" these are "", which is skipped, then "/a" and "/a/b".
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    partial = path.substr(0, slash);
    if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    start = slash + 1;
  }
  // EEXIST was accepted above, but the existing entry may be a plain file, so the final path is
  // checked to be a directory.
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool WriteFile(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return close(fd) == 0 && ok;
}

bool ReadFile(const std::string& path, std::string* text) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  text->clear();
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text->append(buffer, n);
  close(fd);
  // read ends the loop with 0 at end of file and with -1 on an error, so a partial read counts as
  // failure.
  return n == 0;
}

void RemoveContents(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) RemoveEntries(fd, st.st_dev);
}

int Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool quiet) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  if (quiet) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
  }
  // exec keeps the signal mask, and the launcher runs with SIGTERM and others blocked; without
  // this reset the command would not react to them.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  auto args = CStrings(argv);
  // The command is looked up on the PATH of `env`, not on the caller's.
  clearenv();
  // putenv stores the pointer, not a copy; the strings live until exec replaces the process.
  for (const auto& item : env) putenv(const_cast<char*>(item.c_str()));
  execvp(args[0], args.data());
  fprintf(stderr, "sandbox: cannot run %s: %s\n", args[0], strerror(errno));
  _exit(127);
}

int RunAndWait(const std::vector<std::string>& argv, bool quiet) {
  std::vector<std::string> env;
  // Spawn clears the environment, so the caller's own is copied and handed on.
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  pid_t pid = Spawn(argv, env, quiet);
  if (pid < 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  // This is the undecoded wait status: an exit with 1 shows as 256, so callers compare with 0 or
  // use ExitCodeOf.
  return status;
}

int ExitCodeOf(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return 125;
}

std::string FindOnPath(const std::string& name) {
  const char* path = getenv("PATH");
  std::string dirs = path != nullptr ? path : "/usr/sbin:/usr/bin:/sbin:/bin";
  // The usual directories follow the caller's PATH, so tools in sbin are found even when a user's
  // PATH lacks them.
  dirs += ":/usr/sbin:/usr/bin:/sbin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string::npos) colon = dirs.size();
    std::string candidate = dirs.substr(start, colon - start) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = colon + 1;
  }
  return "";
}

}  // namespace sandbox
