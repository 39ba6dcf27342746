// MAC address text "xx:xx:xx:xx:xx:xx".
#ifndef FRAMEWORK_LOGSINK_MAC_ADDRESS_H_
#define FRAMEWORK_LOGSINK_MAC_ADDRESS_H_

#include <cstddef>
#include <cstdint>

namespace logsink {

inline constexpr size_t kMacLength = 6;

// Parses six colon-separated fields of one or two hex digits each (trailing
// blanks allowed) into out. False, with out untouched, for anything else.
bool ParseMac(const char* text, uint8_t out[kMacLength]);

}  // namespace logsink

#endif  // FRAMEWORK_LOGSINK_MAC_ADDRESS_H_
