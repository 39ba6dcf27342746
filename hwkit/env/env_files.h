// The small file operations of the environment store, done in the process
// itself: the temporary image, the text mirror's backup and the trace and
// marker files under /data.
#ifndef HWKIT_ENV_ENV_FILES_H_
#define HWKIT_ENV_ENV_FILES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace hwkit::env {

bool FileExists(const std::string& path);
// Replaces the file's content with `bytes` (mode 0600 when new) and syncs it.
bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// True when the file is gone afterwards, whether or not it existed.
bool RemoveFile(const std::string& path);
// Creates the file when missing.
bool TouchFile(const std::string& path);
// Appends `text` and a newline.
bool AppendLine(const std::string& path, const std::string& text);
// Copies a regular file, or a whole partition through the flash layer.
bool CopyFile(const std::string& from, const std::string& to);
bool CopyPartition(const std::string& partition, const std::string& to);

}  // namespace hwkit::env

#endif  // HWKIT_ENV_ENV_FILES_H_
