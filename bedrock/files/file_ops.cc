// File and directory wrappers.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "bedrock/rl_file.h"

namespace {

// Puts a null check in front of the system calls that take a path or a DIR pointer and otherwise
// passes arguments and results through. Access, open and the directory-stream calls also set errno
// to EFAULT for a null pointer, by way of NullArgument. The other path helpers return their
// failure value and leave errno alone.
constexpr mode_t kCreatedFileMode = 0755;

// The failure value of a call given a NULL pointer, as the kernel gives it.
template <typename Result>
Result NullArgument(Result failure) {
  errno = EFAULT;
  return failure;
}

}  // namespace

extern "C" {

int rl_file_exists(const char* path) {
  struct stat st;
  return path != nullptr && stat(path, &st) == 0 ? 1 : 0;
}

long long rl_file_size(const char* path) {
  struct stat st;
  if (path == nullptr || stat(path, &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

int rl_file_delete(const char* path) {
  if (path == nullptr) return -1;
  // The error comes back as a positive errno value, so callers must compare with 0 and not look
  // for a negative result.
  return unlink(path) == 0 ? 0 : errno;
}

int rl_create_file(const char* path) {
  if (path == nullptr) return -1;
  // The result is an open descriptor that the caller has to close.
  return open(path, O_WRONLY | O_CREAT | O_TRUNC, kCreatedFileMode);
}

int rl_mkdir(const char* path, mode_t mode) {
  if (path == nullptr) return -1;
  return mkdir(path, mode);
}

int rl_access(const char* path, int mode) {
  if (path == nullptr) return NullArgument(-1);
  return access(path, mode);
}

int rl_open(const char* path, int flags, mode_t mode) {
  if (path == nullptr) return NullArgument(-1);
  return open(path, flags, mode);
}

int rl_close(int fd) {
  return close(fd);
}

ssize_t rl_read(int fd, void* buf, size_t n) {
  return read(fd, buf, n);
}

ssize_t rl_write(int fd, const void* buf, size_t n) {
  return write(fd, buf, n);
}

off_t rl_lseek(int fd, off_t offset, int whence) {
  return lseek(fd, offset, whence);
}

DIR* rl_opendir(const char* path) {
  if (path == nullptr) return NullArgument<DIR*>(nullptr);
  return opendir(path);
}

int rl_closedir(DIR* dir) {
  if (dir == nullptr) return NullArgument(-1);
  return closedir(dir);
}

struct dirent* rl_readdir(DIR* dir) {
  if (dir == nullptr) return NullArgument<struct dirent*>(nullptr);
  // Null means the end as well as an error; only errno, cleared beforehand, tells them apart.
  return readdir(dir);
}

}  // extern "C"
