// Replacing a file so that readers and a power loss see either the old or the
// new content, never a mix.
#ifndef UNITFILES_ATOMIC_FILE_H_
#define UNITFILES_ATOMIC_FILE_H_

#include <string>

namespace unitfiles {

// Writes `content` to a temporary file in the directory of `path`, syncs it,
// renames it over `path` and syncs the directory. An existing file keeps its
// permission bits; a new one gets 0644 less the umask. False on any failure,
// with `path` untouched and no temporary file left behind.
bool ReplaceFileAtomically(const std::string& path, const std::string& content);

// Writes all of `content` to `fd`, going on after interrupted or partial
// writes. False on an error.
bool WriteAll(int fd, const std::string& content);

}  // namespace unitfiles

#endif  // UNITFILES_ATOMIC_FILE_H_
