/*
 * Turns environment entries into plain name-and-value lines built in memory, and puts finished
 * text at a path by a route picked from what already stands there.
 */
#include "text_mirror.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "unitfiles/atomic_file.h"

namespace envtool {

namespace {

bool WriteDirectly(const std::string& path, const std::string& content) {
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const bool written = unitfiles::WriteAll(fd, content);
  // close is tested first so that the descriptor is released after a failed write too, and an
  // error reported by close itself also counts as failure.
  return close(fd) == 0 && written;
}

}  // namespace

std::string MirrorText(const envimage::EnvVars& vars, int* skipped) {
  std::string text;
  *skipped = 0;
  for (const std::string& entry : vars.entries()) {
    std::string_view name, value;
    if (!envimage::SplitEntry(entry, &name, &value) || entry.find_first_of("\r\n") != entry.npos) {
      ++*skipped;
      continue;
    }
    text.append(name).append(" ").append(value).append("\n");
  }
  return text;
}

bool WriteMirror(const std::string& path, const std::string& content) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return WriteDirectly(path, content);
  return unitfiles::ReplaceFileAtomically(path, content);
}

}  // namespace envtool
