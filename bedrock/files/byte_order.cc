// Byte-order conversions.
#include <arpa/inet.h>

#include "bedrock/rl_sysinfo.h"

extern "C" {

// Each function forwards to its C library namesake, which swaps bytes only where the host is
// little-endian.
uint16_t rl_ntohs(uint16_t value) {
  return ntohs(value);
}
uint16_t rl_htons(uint16_t value) {
  return htons(value);
}
uint32_t rl_ntohl(uint32_t value) {
  return ntohl(value);
}
uint32_t rl_htonl(uint32_t value) {
  return htonl(value);
}

}  // extern "C"
