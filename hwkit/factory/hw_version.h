// The hardware version string and the board variants it tells apart.
#ifndef HWKIT_FACTORY_HW_VERSION_H_
#define HWKIT_FACTORY_HW_VERSION_H_

#include <array>
#include <optional>
#include <string>

namespace hwkit {

inline constexpr int kModelId = 212;

// "212.0.M.H.T.0.0.0": M the MCU version's low byte, H the hardware id, T the
// MCU version's bits 16 to 23.
std::string FormatHwVersion(int mcu_version, int hardware_id);

// Exactly eight dot-separated decimal numbers.
std::optional<std::array<long, 8>> ParseHwVersion(const std::string& text);

// 1 when the version names a known model (212, 213) whose fourth number has
// bit 3 set; 0 otherwise, logging "no lowconfigver" when it names none.
int LowConfigOf(const std::string& text);

}  // namespace hwkit

#endif  // HWKIT_FACTORY_HW_VERSION_H_
