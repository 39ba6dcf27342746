// Creating the directories of an absolute path.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "bedrock/rl_file.h"

namespace {

constexpr size_t kPathSize = 256;
constexpr mode_t kDirectoryMode = 0777;

bool Exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// Creates path when it is missing; true when it exists afterwards. Sets
// *created when this call made it.
bool EnsureDirectory(const char* path, bool* created) {
  if (Exists(path)) return true;
  if (mkdir(path, kDirectoryMode) == 0) {
    *created = true;
    return true;
  }
  return errno == EEXIST;  // made by someone else meanwhile
}

}  // namespace

extern "C" {

int rl_createdir(const char* path) {
  if (path == nullptr || path[0] != '/') return -1;
  const size_t length = strlen(path);
  // A cut path would name a different directory.
  if (length >= kPathSize) return -1;
  char buffer[kPathSize];
  memcpy(buffer, path, length + 1);
  bool created = false;
  for (size_t i = 1; i < length; ++i) {
    if (buffer[i] != '/') continue;
    buffer[i] = '\0';
    bool ok = EnsureDirectory(buffer, &created);
    buffer[i] = '/';
    if (!ok) return -1;
  }
  if (!created) return mkdir(buffer, kDirectoryMode) == 0 ? 0 : -1;
  // The last name of a path without a trailing '/' is still to be made.
  return EnsureDirectory(buffer, &created) ? 0 : -1;
}

}  // extern "C"
