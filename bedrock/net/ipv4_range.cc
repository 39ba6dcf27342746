// Address ranges: checks, neighbours of an address and changing one octet.
#include <algorithm>
#include <cstdio>

#include "bedrock/rl_ipv4.h"
#include "decimal_text.h"
#include "ipv4_octets.h"

namespace {

using bedrock::Octets;

}  // namespace

extern "C" {

int rl_areStartAndEndIPsValid(const char* start, const char* end) {
  Octets first, last;
  if (!bedrock::ParseOctets(start, &first) || !bedrock::ParseOctets(end, &last)) return 0;
  return bedrock::OctetsValue(first) < bedrock::OctetsValue(last) &&
                 std::equal(first.begin(), first.begin() + 3, last.begin())
             ? 1
             : 0;
}

int rl_isIPInRange(const char* ip, const char* start, const char* end) {
  Octets address, first, last;
  if (!bedrock::ParseOctets(ip, &address) || !bedrock::ParseOctets(start, &first) ||
      !bedrock::ParseOctets(end, &last)) {
    return 0;
  }
  unsigned int value = bedrock::OctetsValue(address);
  return bedrock::OctetsValue(first) <= value && value <= bedrock::OctetsValue(last) ? 1 : 0;
}

int rl_generateTargetIPs(const char* ip, char* first_out, char* last_out, int n) {
  Octets address;
  if (first_out == nullptr || last_out == nullptr || !bedrock::ParseOctets(ip, &address)) return 0;
  // The sums are done in long long so that an extreme n cannot overflow.
  long long last_octet = address[3];
  long long first, last;
  // The n addresses above are taken if they fit, otherwise those below: 245 with n 10 gives 246 to
  // 255, while 250 gives 240 to 249.
  if (last_octet + n >= 256) {
    first = last_octet - n;
    last = last_octet - 1;
  } else {
    first = last_octet + 1;
    last = last_octet + n;
  }
  // A range wider than the octet stops at its ends.
  Octets first_address = address, last_address = address;
  first_address[3] = static_cast<unsigned char>(std::clamp(first, 0LL, 255LL));
  last_address[3] = static_cast<unsigned char>(std::clamp(last, 0LL, 255LL));
  bedrock::FormatOctets(first_address, first_out);
  bedrock::FormatOctets(last_address, last_out);
  return 1;
}

void rl_modifyIp(char* buf, int size, int index, int delta) {
  if (buf == nullptr || index < 1 || index > 4) return;
  int octets[4];
  if (bedrock::ReadDottedNumbers(buf, octets) != 4) return;
  long long old_value = octets[index - 1];
  long long value = old_value + delta;
  // A step that leaves the octet is taken in the opposite direction: 250 + 10 is 260, so the
  // result is 240.
  if (value < 0 || value > 255) value = old_value - delta;
  // This applies when both directions leave the octet: 100 with delta 300 gives 400, then -200,
  // and ends at 1.
  if (value > 255) value = 255;
  if (value < 0) value = 1;
  octets[index - 1] = static_cast<int>(value);
  if (size > 0) {
    snprintf(buf, static_cast<size_t>(size), "%d.%d.%d.%d", octets[0], octets[1], octets[2],
             octets[3]);
  }
}

}  // extern "C"
