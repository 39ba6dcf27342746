/*
 * Decides from the debug file whether the named program mirrors its log over raw Ethernet, and
 * opens the mirror if so. ReadMirrorSettings gathers the values and a verdict without opening
 * anything, which keeps the decision apart from its effect. The exported C function logs the
 * reason for a refusal or passes the addresses on to the log facility.
 */
#include "debug_file_mirror.h"

#include <strings.h>
#include <unistd.h>

#include <cctype>

#include "logsink.h"
#include "unitfiles/env_conf.h"
#include "unitfiles/ini_file.h"
#include "unitfiles/text_lines.h"

namespace logsink {

namespace {

constexpr char kSection[] = "LOGSERVER";
constexpr char kServerInterface[] = "br0";

std::string TrimBlanks(std::string_view text) {
  return std::string(unitfiles::TrimBlanks(text));
}

// A decimal integer (optional sign) other than zero.
bool IsNonZeroNumber(const std::string& value) {
  std::string text = TrimBlanks(value);
  // Index of the first digit: 1 after a sign, else 0. When it equals the length there are no
  // digits, which rejects both "" and "+".
  size_t digits = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  if (digits == text.size()) return false;
  bool non_zero = false;
  for (size_t i = digits; i < text.size(); ++i) {
    if (!isdigit(static_cast<unsigned char>(text[i]))) return false;
    // One digit other than 0 is enough, so "+05" counts as enabled and "-00" does not. No
    // conversion takes place, so a long number cannot overflow.
    non_zero = non_zero || text[i] != '0';
  }
  return non_zero;
}

std::string IniValueOr(const std::string& path, const char* key, const char* fallback) {
  return unitfiles::ReadIniValue(path, kSection, key).value_or(fallback);
}

}  // namespace

// Walks the list item by item. For "sip, ALL" and the name "web", the first item "sip" fails, then
// begin moves to 4 and the trimmed "ALL" matches whatever the name is.
bool ProcessListHas(const std::string& list, const std::string& name) {
  size_t begin = 0;
  for (;;) {
    size_t comma = list.find(',', begin);
    // For the last item comma is npos, and substr cuts the oversized count down to the end of the
    // string.
    std::string item = TrimBlanks(list.substr(begin, comma - begin));
    // The name is compared with its letter case, "all" without. The empty check keeps an empty
    // name from matching a gap such as the one in "a,,b".
    if ((!item.empty() && item == name) || strcasecmp(item.c_str(), "all") == 0) return true;
    if (comma == std::string::npos) return false;
    begin = comma + 1;
  }
}

MirrorSettings ReadMirrorSettings(const std::string& debug_file, const std::string& env_conf,
                                  const std::string& name) {
  MirrorSettings settings;
  if (access(debug_file.c_str(), F_OK) != 0) return settings;
  // The verdict advances with each test passed, so an early return carries the reason for
  // stopping. The addresses and the process list are filled in only once the mirror is enabled.
  settings.verdict = MirrorVerdict::kNotEnabled;
  if (!IsNonZeroNumber(IniValueOr(debug_file, "enable", "0"))) return settings;
  settings.local_mac = unitfiles::ReadEnvConfValue(env_conf, "HWA_0").value_or("");
  settings.server_mac = IniValueOr(debug_file, "mac", "FF:FF:FF:FF:FF:FF");
  settings.process = IniValueOr(debug_file, "process", "");
  settings.verdict =
      ProcessListHas(settings.process, name) ? MirrorVerdict::kOpen : MirrorVerdict::kNotListed;
  return settings;
}

}  // namespace logsink

extern "C" int rl_log_mirror_from_debug_file(const char* name) {
  if (name == nullptr) return -1;
  // The string work below can throw, and an exception must not cross into a C caller, so it
  // becomes the ordinary failure value.
  try {
    logsink::MirrorSettings settings =
        logsink::ReadMirrorSettings(logsink::kDebugFilePath, unitfiles::kEnvConfPath, name);
    switch (settings.verdict) {
      case logsink::MirrorVerdict::kNoDebugFile:
        rl_log_info("%s:debug file no exsit!!!normal quit!!!", __func__);
        return -1;
      case logsink::MirrorVerdict::kNotEnabled:
        rl_log_info("%s:logserver no enable!!!normal quit!!!", __func__);
        return -1;
      case logsink::MirrorVerdict::kNotListed:
        rl_log_info("%s:pszName(%s) not in szProcess(%s)!!!normal quit!!!", __func__, name,
                    settings.process.c_str());
        return -1;
      case logsink::MirrorVerdict::kOpen:
        break;
    }
    rl_log_info("%s:szLocalMac(%s) szLogServerMac(%s) pszName(%s)", __func__,
                settings.local_mac.c_str(), settings.server_mac.c_str(), name);
    // Only the kOpen verdict gets here; the result of opening the channel is returned unchanged.
    return rl_log_mac_protoco_init(RL_LOG_MIRROR_ETHER_TYPE, settings.local_mac.c_str(),
                                   logsink::kServerInterface, settings.server_mac.c_str());
  } catch (...) {
    return -1;
  }
}
