// Binary IPv4 addresses shared by the address helpers.
#ifndef BEDROCK_NET_IPV4_OCTETS_H_
#define BEDROCK_NET_IPV4_OCTETS_H_

#include <array>

namespace bedrock {

using Octets = std::array<unsigned char, 4>;

// An IPv4 address in inet_pton's sense.
bool IsIpv4Literal(const char* text);
// rl_parseIPv4 into an array.
bool ParseOctets(const char* text, Octets* out);
// The address as a 32-bit number, first octet most significant.
unsigned int OctetsValue(const Octets& octets);
// "%u.%u.%u.%u" into out, which holds RL_IPV4_TEXT_SIZE bytes.
void FormatOctets(const Octets& octets, char* out);

}  // namespace bedrock

#endif  // BEDROCK_NET_IPV4_OCTETS_H_
