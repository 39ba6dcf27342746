// Dotted IPv4 texts in binary form and the subnet arithmetic on them.
#include <cstdio>
#include <cstring>

#include "bedrock/rl_ipv4.h"
#include "decimal_text.h"
#include "ipv4_octets.h"

namespace bedrock {

bool ParseOctets(const char* text, Octets* out) {
  // The array is written when the whole text parses and otherwise keeps its contents; a null text
  // gives false.
  return rl_parseIPv4(text, out->data()) == 1;
}

unsigned int OctetsValue(const Octets& octets) {
  return rl_ipToLong(octets.data());
}

void FormatOctets(const Octets& octets, char* out) {
  snprintf(out, RL_IPV4_TEXT_SIZE, "%u.%u.%u.%u", octets[0], octets[1], octets[2], octets[3]);
}

}  // namespace bedrock

namespace {

using bedrock::Octets;

// Both texts parse, into *ip_octets and *mask_octets.
bool ParseAddressAndMask(const char* ip, const char* mask, Octets* ip_octets, Octets* mask_octets) {
  // The address may already be stored when the mask fails, so callers must not use either output
  // after false.
  return bedrock::ParseOctets(ip, ip_octets) && bedrock::ParseOctets(mask, mask_octets);
}

Octets NetworkOf(const Octets& ip, const Octets& mask) {
  Octets network;
  rl_calculateNetworkAddress(ip.data(), mask.data(), network.data());
  return network;
}

Octets BroadcastOf(const Octets& ip, const Octets& mask) {
  Octets broadcast;
  Octets network = NetworkOf(ip, mask);
  rl_calculateBroadcastAddress(network.data(), mask.data(), broadcast.data());
  return broadcast;
}

// Reads text as four numbers of 0..255 (no wrapping of larger values).
bool ReadOctetNumbers(const char* text, unsigned int* value) {
  int numbers[4];
  if (bedrock::ReadDottedNumbers(text, numbers) != 4) return false;
  unsigned int result = 0;
  for (int number : numbers) {
    // The numbers are tested while still int. Narrowed to a byte first, 256 would become 0 and -1
    // would become 255.
    if (number < 0 || number > 255) return false;
    result = result << 8 | static_cast<unsigned int>(number);
  }
  *value = result;
  return true;
}

}  // namespace

extern "C" {

int rl_parseIPv4(const char* text, unsigned char* out4) {
  if (text == nullptr || out4 == nullptr) return 0;
  // Octets are collected locally and copied out at the end, so out4 is unchanged when the text is
  // refused.
  unsigned char octets[4] = {};
  int field = 0;
  unsigned int value = 0;
  // The loop has no end condition because the terminator must still close the last field before
  // the break.
  for (const char* p = text;; ++p) {
    if (*p >= '0' && *p <= '9') {
      value = value * 10 + static_cast<unsigned int>(*p - '0');
      // Testing after each digit keeps value at 255 or below, so a long run of digits cannot
      // overflow it.
      if (value > 255) return 0;
    } else if (*p == '.' || *p == '\0') {
      // A fifth field is refused before it could be stored behind the array; "10.0.0.1." fails
      // here at its terminator.
      if (field == 4) return 0;
      octets[field++] = static_cast<unsigned char>(value);
      value = 0;
      if (*p == '\0') break;
    } else {
      return 0;
    }
  }
  if (field != 4) return 0;
  memcpy(out4, octets, sizeof octets);
  return 1;
}

unsigned int rl_ipToLong(const unsigned char* octets4) {
  // A null pointer gives the same 0 as the address 0.0.0.0.
  if (octets4 == nullptr) return 0;
  // The casts come before the shifts because a byte would be promoted to signed int, where 192 <<
  // 24 does not fit.
  return static_cast<unsigned int>(octets4[0]) << 24 | static_cast<unsigned int>(octets4[1]) << 16 |
         static_cast<unsigned int>(octets4[2]) << 8 | octets4[3];
}

unsigned char* rl_calculateNetworkAddress(const unsigned char* ip4, const unsigned char* mask4,
                                          unsigned char* out4) {
  if (ip4 == nullptr || mask4 == nullptr || out4 == nullptr) return out4;
  for (int i = 0; i < 4; ++i) out4[i] = static_cast<unsigned char>(ip4[i] & mask4[i]);
  return out4;
}

unsigned char* rl_calculateBroadcastAddress(const unsigned char* net4, const unsigned char* mask4,
                                            unsigned char* out4) {
  if (net4 == nullptr || mask4 == nullptr || out4 == nullptr) return out4;
  // The inversion works on an int and sets the bits above the byte as well; the cast drops them. A
  // mask byte of 254 leaves 1 as its host part.
  for (int i = 0; i < 4; ++i) out4[i] = static_cast<unsigned char>(net4[i] | ~mask4[i]);
  return out4;
}

int rl_getSubnetFromIP(const char* ip, const char* mask, char* out) {
  Octets ip_octets, mask_octets;
  if (out == nullptr || !ParseAddressAndMask(ip, mask, &ip_octets, &mask_octets)) return 0;
  bedrock::FormatOctets(NetworkOf(ip_octets, mask_octets), out);
  return 1;
}

int rl_areIPsInSameSubnet(const char* ip1, const char* ip2, const char* mask) {
  Octets first, second, mask_octets;
  if (!ParseAddressAndMask(ip1, mask, &first, &mask_octets) ||
      !bedrock::ParseOctets(ip2, &second)) {
    return 0;
  }
  return NetworkOf(first, mask_octets) == NetworkOf(second, mask_octets) ? 1 : 0;
}

// Unlike rl_areIPsInSameSubnet, this reads its texts through ReadOctetNumbers, which tolerates
// blanks before a number and text after the fourth.
int rl_str_issamenetwork(const char* ip1, const char* ip2, const char* mask) {
  unsigned int first, second, mask_value;
  if (!ReadOctetNumbers(ip1, &first) || !ReadOctetNumbers(ip2, &second) ||
      !ReadOctetNumbers(mask, &mask_value)) {
    return 0;
  }
  return (first & mask_value) == (second & mask_value) ? 1 : 0;
}

int rl_isConfigurableIP(const char* ip, const char* ref, const char* mask) {
  Octets ip_octets, ref_octets, mask_octets;
  if (!ParseAddressAndMask(ip, mask, &ip_octets, &mask_octets) ||
      !bedrock::ParseOctets(ref, &ref_octets)) {
    return 0;
  }
  Octets network = NetworkOf(ref_octets, mask_octets);
  return NetworkOf(ip_octets, mask_octets) == network && ip_octets != network &&
                 ip_octets != BroadcastOf(ref_octets, mask_octets)
             ? 1
             : 0;
}

int rl_isGatewayIPValid(const char* gw, const char* mask) {
  Octets gw_octets, mask_octets;
  if (!ParseAddressAndMask(gw, mask, &gw_octets, &mask_octets)) return 0;
  // The gateway is measured against its own network, so what is refused is a host part of all
  // zeros or all ones.
  return gw_octets != NetworkOf(gw_octets, mask_octets) &&
                 gw_octets != BroadcastOf(gw_octets, mask_octets)
             ? 1
             : 0;
}

int rl_isValidSubnetMask(const char* mask) {
  unsigned int value;
  if (!ReadOctetNumbers(mask, &value)) return 0;
  // Both values would pass the bit test below, because their inverted forms also give 0 there, so
  // they are excluded first.
  if (value == 0 || value == 0xFFFFFFFFu) return 0;
  // One bits then zero bits only: the inverted mask plus one is a power of two.
  unsigned int host_bits = ~value;
  return (host_bits & (host_bits + 1)) == 0 ? 1 : 0;
}

int rl_isEqualToRouterIP(const char* a, const char* b) {
  if (a == nullptr || b == nullptr) return 0;
  return strcmp(a, b) == 0 ? 1 : 0;
}

}  // extern "C"
