// Reading the uptime from the text of /proc/uptime.
#ifndef BEDROCK_TIME_UPTIME_TEXT_H_
#define BEDROCK_TIME_UPTIME_TEXT_H_

#include <string_view>

namespace bedrock {

// The whole seconds at the start of text ("12345.67 54321.00" gives 12345):
// the leading digits, which must end at a '.', a blank or the end of the text.
// All bits set when there are none or they exceed 32 bits.
unsigned int UptimeSecondsFromText(std::string_view text);

}  // namespace bedrock

#endif  // BEDROCK_TIME_UPTIME_TEXT_H_
