/*
 * Replaces a file by filling a temporary one beside it and renaming that over the target. The
 * order matters: content is written and synced first, then renamed, and the directory is synced
 * last. Until the rename succeeds the target is untouched, and a failure on the way removes the
 * temporary file.
 */
#include "unitfiles/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace unitfiles {
namespace {

// "/a/b" gives "/a", "/b" gives "/" and a bare "b" gives ".".
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Creates a fresh temporary file beside `path`: with the permission bits of
// the file it replaces, or 0644 less the umask when there is none.
int CreateTempFile(const std::string& path, std::string* temp_path) {
  struct stat st;
  const bool replacing = stat(path.c_str(), &st) == 0;
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp_path = path + ".tmp" + std::to_string(getpid()) + "." + std::to_string(counter++);
    // O_EXCL makes open fail on a name already in use instead of writing into that file; the
    // counter then supplies another name.
    const int fd = open(temp_path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) {
      // The mode given to open is reduced by the umask, so the old file's bits are set explicitly.
      if (replacing && fchmod(fd, st.st_mode & 07777) != 0) {
        close(fd);
        unlink(temp_path->c_str());
        return -1;
      }
      return fd;
    }
    if (errno != EEXIST) return -1;
  }
  return -1;
}

bool SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

}  // namespace

bool WriteAll(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // After a short write the loop goes on from here: 3 of 10 bytes written leaves 7.
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReplaceFileAtomically(const std::string& path, const std::string& content) {
  std::string temp;
  const int fd = CreateTempFile(path, &temp);
  if (fd < 0) return false;
  // Without this sync, a power loss after the rename could leave the new name on incomplete
  // content.
  const bool written = WriteAll(fd, content) && fsync(fd) == 0;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temp.c_str(), path.c_str()) != 0) {
    unlink(temp.c_str());
    return false;
  }
  // The rename is in place; a failed directory sync only weakens durability.
  SyncDirectory(DirectoryOf(path));
  return true;
}

}  // namespace unitfiles
