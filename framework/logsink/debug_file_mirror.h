// Log mirror set-up from the debug file: section "LOGSERVER" of /data/debug_file
// says whether this program mirrors its lines to the log server, and where.
#ifndef FRAMEWORK_LOGSINK_DEBUG_FILE_MIRROR_H_
#define FRAMEWORK_LOGSINK_DEBUG_FILE_MIRROR_H_

#include <string>

namespace logsink {

inline constexpr char kDebugFilePath[] = "/data/debug_file";

// True when the comma-separated `list` holds `name` as a whole item (blanks
// around items ignored), or an item "all" in any letter case.
bool ProcessListHas(const std::string& list, const std::string& name);

enum class MirrorVerdict { kNoDebugFile, kNotEnabled, kNotListed, kOpen };

struct MirrorSettings {
  MirrorVerdict verdict = MirrorVerdict::kNoDebugFile;
  std::string local_mac;   // the unit's own MAC, "HWA_0" of the environment
  std::string server_mac;  // "mac", default broadcast
  std::string process;     // "process"
};

// Reads the debug file and the environment's text mirror and decides whether
// program `name` opens the mirror.
MirrorSettings ReadMirrorSettings(const std::string& debug_file, const std::string& env_conf,
                                  const std::string& name);

}  // namespace logsink

#endif  // FRAMEWORK_LOGSINK_DEBUG_FILE_MIRROR_H_
