// Hardware and software versions, the vendor and the board variant.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bedrock/rl_string.h"
#include "board/board_io.h"
#include "board/board_requests.h"
#include "hw_version.h"
#include "hwkit/hwkit_board.h"
#include "hwkit/hwkit_factory.h"
#include "logsink.h"
#include "unitfiles/text_lines.h"

namespace hwkit {
namespace {

constexpr char kVersionFile[] = "/app/version.conf";

// The board's own hardware version; empty when the board cannot tell.
std::string BoardHwVersion() {
  const auto hardware_id = ReadBoardFile(kHardwareIdFile, 32);
  if (!hardware_id) {
    rl_log_err("open %s error\n", kHardwareIdFile);
    return "";
  }
  const int mcu_version = hwkit_get_mcu_version();
  if (mcu_version < 0) {
    rl_log_err("get mcu version error\n");
    return "";
  }
  return FormatHwVersion(mcu_version, atoi(hardware_id->c_str()));
}

// The text between the first and second '=' of the first line that holds
// "RomVersion" (what "grep RomVersion | cut -d '=' -f2" gives), read directly
// so that no scratch file is shared between processes.
std::optional<std::string> RomVersion() {
  std::ifstream file(kVersionFile);
  for (std::string line; std::getline(file, line);) {
    if (line.find("RomVersion") == std::string::npos) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) return std::string(unitfiles::TrimBlanks(line.substr(0, 63)));
    const size_t next = line.find('=', equals + 1);
    const std::string field =
        line.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1);
    return std::string(unitfiles::TrimBlanks(field.substr(0, 63)));
  }
  return std::nullopt;
}

int LowConfig(const char* hw_version) {
  if (hw_version == nullptr || hw_version[0] == '\0') return LowConfigOf(BoardHwVersion());
  return LowConfigOf(hw_version);
}

}  // namespace
}  // namespace hwkit

using namespace hwkit;

extern "C" {

int hwkit_get_hw_version(char* out) {
  if (out == nullptr) return -1;
  rl_strcpy_s(out, HWKIT_HW_VERSION_SIZE, BoardHwVersion().c_str());
  return 0;
}

int hwkit_get_sw_version(char* out, int size) {
  if (out == nullptr || size <= 0) {
    rl_log_err("hwkit_get_sw_version failed, swver buffer is NULL.");
    return -1;
  }
  const auto version = RomVersion();
  rl_strcpy_s(out, size, version ? version->c_str() : "");
  rl_log_info("swver=%s", out);
  return version ? 0 : -1;
}

int hwkit_get_vendor(char* out) {
  if (out == nullptr) return -1;
  rl_strcpy_s(out, HWKIT_VENDOR_SIZE, "Halvex");
  return 0;
}

int hwkit_is_lowconfigver(const char* hw_version) {
  return LowConfig(hw_version);
}
int hwkit_with_relay(const char* hw_version) {
  return 1 - LowConfig(hw_version);
}
int hwkit_with_rs485(const char* hw_version) {
  return 1 - LowConfig(hw_version);
}
int hwkit_with_alarm(const char* hw_version) {
  return 1 - LowConfig(hw_version);
}
int hwkit_with_rtc(const char* hw_version) {
  return 1 - LowConfig(hw_version);
}

}  // extern "C"
