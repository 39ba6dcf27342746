/*
 * Wraps POSIX file calls into helpers that report success as a bool. Writers send their data
 * through WriteAll and finish with CloseAfter, so a failed write or close turns the result false.
 * WriteBytes and the two copy functions also call fsync before they report success; AppendLine and
 * TouchFile do not. Targets are written in place, so a failure can leave a partial file behind.
 */
#include "env_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "hwflash/flash_partition.h"

namespace hwkit::env {

namespace {

bool WriteAll(int fd, const void* data, size_t length) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // write() may accept fewer bytes than asked, so the rest is sent again from where it stopped; a
  // call interrupted by a signal is retried.
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool CloseAfter(int fd, bool done) {
  // close() stands first so that it runs even when the work has failed; the other way round, &&
  // would skip it and leak the descriptor.
  return close(fd) == 0 && done;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  // Follows symbolic links, so a link whose target is gone counts as absent.
  return stat(path.c_str(), &st) == 0;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Mode 0600 applies when the file is created; an existing file keeps its own mode.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  return CloseAfter(fd, WriteAll(fd, bytes.data(), bytes.size()) && fsync(fd) == 0);
}

bool RemoveFile(const std::string& path) {
  // A file that is already gone counts as removed, so the call can be repeated.
  return unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool TouchFile(const std::string& path) {
  // Opened without O_TRUNC, so the content of an existing file is kept.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  return CloseAfter(fd, true);
}

bool AppendLine(const std::string& path, const std::string& text) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const std::string line = text + "\n";
  return CloseAfter(fd, WriteAll(fd, line.data(), line.size()));
}

bool CopyFile(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return false;
  }
  bool done = true;
  char buffer[8192];
  for (;;) {
    const ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Zero is the end of the input and a negative count is an error, so just the former leaves
      // the copy successful.
      done = n == 0;
      break;
    }
    if (!WriteAll(out, buffer, static_cast<size_t>(n))) {
      done = false;
      break;
    }
  }
  close(in);
  return CloseAfter(out, done && fsync(out) == 0);
}

bool CopyPartition(const std::string& partition, const std::string& to) {
  auto flash = hwflash::FlashPartition::Open(partition, false);
  if (!flash) return false;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return false;
  // Reads in chunks of 0x20000 bytes, which is 128 KiB.
  std::vector<uint8_t> buffer(0x20000);
  bool done = true;
  for (uint64_t offset = 0;;) {
    const ssize_t n = flash->Read(offset, buffer.data(), buffer.size());
    if (n <= 0) {
      done = n == 0;
      break;
    }
    if (!WriteAll(out, buffer.data(), static_cast<size_t>(n))) {
      done = false;
      break;
    }
    // Advances by the count actually read, so a short read leaves no gap in the copy.
    offset += static_cast<uint64_t>(n);
  }
  return CloseAfter(out, done && fsync(out) == 0);
}

}  // namespace hwkit::env
