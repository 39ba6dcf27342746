/*
 * Builds echo requests and picks the header fields out of received datagrams. 16-bit values are
 * stored and loaded byte by byte, so host byte order and alignment do not matter, and the checksum
 * is summed in the same big-endian order. No state is kept between calls.
 */
#include "icmp_echo.h"

#include <cstring>

namespace bedrock {

namespace {

constexpr size_t kIpv4MinHeaderLength = 20;

void StoreBigEndian16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

uint16_t LoadBigEndian16(const uint8_t* at) {
  return static_cast<uint16_t>(at[0] << 8 | at[1]);
}

}  // namespace

uint16_t InternetChecksum(const uint8_t* data, size_t length) {
  uint32_t sum = 0;
  for (size_t i = 0; i + 1 < length; i += 2) sum += LoadBigEndian16(data + i);
  if (length % 2 != 0) sum += static_cast<uint32_t>(data[length - 1]) << 8;
  while (sum >> 16 != 0) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

void BuildEchoRequest(uint8_t* packet, size_t length, uint16_t identifier, uint16_t sequence) {
  memset(packet, 0, length);
  packet[0] = kIcmpEchoRequest;
  StoreBigEndian16(packet + 4, identifier);
  StoreBigEndian16(packet + 6, sequence);
  // Must come last: the sum covers identifier and sequence, and its own field must still be zero
  // from the memset.
  StoreBigEndian16(packet + 2, InternetChecksum(packet, length));
}

bool ReadIcmpHeader(const uint8_t* datagram, size_t length, IcmpHeader* header) {
  if (length < kIpv4MinHeaderLength) return false;
  // The low four bits count 32-bit words: 0x45 gives 5 * 4 = 20 bytes.
  size_t ip_header_length = static_cast<size_t>(datagram[0] & 0x0F) * 4;
  if (ip_header_length < kIpv4MinHeaderLength || length < ip_header_length + kIcmpHeaderLength) {
    return false;
  }
  const uint8_t* icmp = datagram + ip_header_length;
  header->type = icmp[0];
  header->identifier = LoadBigEndian16(icmp + 4);
  header->sequence = LoadBigEndian16(icmp + 6);
  return true;
}

}  // namespace bedrock
