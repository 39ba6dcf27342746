/*
 * Reads and extends the text file that lists bad erase blocks. Reading loads the whole file and
 * collects the lines that parse as an index into a set, so order and duplicates do not matter.
 * Appending adds one line at the end and leaves existing lines alone.
 */
#include "bad_block_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

namespace hwflash {

namespace {

bool ParseIndex(std::string_view line, uint64_t* index) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  // Nineteen digits reach at most 9999999999999999999, which fits in 64 bits, so the sum below
  // cannot overflow.
  if (line.empty() || line.size() > 19) return false;
  uint64_t value = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  *index = value;
  return true;
}

}  // namespace

std::string BadBlockListPath(const std::string& image_path) {
  return image_path + ".bad";
}

bool ReadBadBlockList(const std::string& list_path, std::set<uint64_t>* blocks) {
  blocks->clear();
  const int fd = open(list_path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  std::string text;
  char buffer[512];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0) {
      if (errno == EINTR) continue;
      // close may change errno, so the read error is kept across it for the caller.
      const int error = errno;
      close(fd);
      errno = error;
      return false;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  std::string_view rest(text);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    uint64_t index;
    if (ParseIndex(rest.substr(0, end), &index)) blocks->insert(index);
    // The last line may lack a newline; it has been parsed by now.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return true;
}

bool AppendBadBlock(const std::string& list_path, uint64_t block) {
  const int fd = open(list_path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // A last line without its newline must not run into the new one.
  char last = '\n';
  const off_t end = lseek(fd, 0, SEEK_END);
  // Appending 2 to "1\n3" writes "\n2\n", giving "1\n3\n2\n". This pread is why the file is opened
  // for reading too.
  if (end > 0 && pread(fd, &last, 1, end - 1) != 1) last = '\n';
  char line[32];
  const int length = snprintf(line, sizeof line, "%s%llu\n", last == '\n' ? "" : "\n",
                              static_cast<unsigned long long>(block));
  // Success means the full line was written and synced.
  const bool written = write(fd, line, static_cast<size_t>(length)) == length && fsync(fd) == 0;
  const int error = errno;
  close(fd);
  errno = error;
  return written;
}

}  // namespace hwflash
