// The first line of a command's output, read from a pipe.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "bedrock/rl_system.h"
#include "child_spawn.h"
#include "child_wait.h"

namespace bedrock {

namespace {

// Reads until `size` bytes are in or the writer is done; the count read.
size_t ReadUpTo(int fd, char* buf, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = read(fd, buf + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Ends the text at its first byte outside the printable range 32..126.
void KeepPrintableStart(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 32 || byte > 126) {
      text[i] = '\0';
      return;
    }
  }
}

int ReadFirstLine(ChildSetup child, char* buf, int size) {
  if (buf == nullptr || size < 1) return -1;
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) return -1;
  child.stdout_fd = pipe_fds[1];
  pid_t pid = SpawnChild(child);
  close(pipe_fds[1]);
  if (pid < 0) {
    close(pipe_fds[0]);
    return -1;
  }
  size_t length = ReadUpTo(pipe_fds[0], buf, static_cast<size_t>(size) - 1);
  buf[length] = '\0';
  KeepPrintableStart(buf, length);
  // A command with more to say gets SIGPIPE (or EPIPE) and ends.
  close(pipe_fds[0]);
  int status;
  ReapChild(pid, &status);
  return 0;
}

}  // namespace

}  // namespace bedrock

extern "C" {

int rl_popen(const char* cmd, char* buf, int size) {
  if (cmd == nullptr) return -1;
  const char* argv[] = {"sh", "-c", cmd, nullptr};
  return bedrock::ReadFirstLine({"/bin/sh", const_cast<char* const*>(argv), false, -1, nullptr},
                                buf, size);
}

int rl_popen_argv(const char* const argv[], char* buf, int size) {
  if (argv == nullptr || argv[0] == nullptr) return -1;
  return bedrock::ReadFirstLine({argv[0], const_cast<char* const*>(argv), true, -1, nullptr}, buf,
                                size);
}

}  // extern "C"
