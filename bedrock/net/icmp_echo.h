// ICMP echo packets (RFC 792): building requests and reading what comes back
// on a raw IPv4 socket.
#ifndef BEDROCK_NET_ICMP_ECHO_H_
#define BEDROCK_NET_ICMP_ECHO_H_

#include <cstddef>
#include <cstdint>

namespace bedrock {

inline constexpr int kIcmpEchoReply = 0;
inline constexpr int kIcmpEchoRequest = 8;
inline constexpr size_t kIcmpHeaderLength = 8;

// The Internet checksum (RFC 1071) of length bytes, ready to store as it is.
uint16_t InternetChecksum(const uint8_t* data, size_t length);

// Fills the length bytes of packet (at least kIcmpHeaderLength) with a
// zero-filled echo request carrying identifier and sequence, checksum set.
void BuildEchoRequest(uint8_t* packet, size_t length, uint16_t identifier, uint16_t sequence);

struct IcmpHeader {
  int type;
  uint16_t identifier;
  uint16_t sequence;
};

// The ICMP header of an IPv4 datagram of length bytes as a raw socket
// delivers it (IP header first). False when the datagram is too short to hold
// both headers or its IP header length is impossible.
bool ReadIcmpHeader(const uint8_t* datagram, size_t length, IcmpHeader* header);

// True for the echo reply that answers the request (identifier, sequence).
inline bool IsReplyTo(const IcmpHeader& header, uint16_t identifier, uint16_t sequence) {
  return header.type == kIcmpEchoReply && header.identifier == identifier &&
         header.sequence == sequence;
}

}  // namespace bedrock

#endif  // BEDROCK_NET_ICMP_ECHO_H_
