/*
 * Decides whether address and mask texts, as read from an interface, are fit to report.
 */
#include "netmask.h"

#include <arpa/inet.h>

#include <cstdint>
#include <cstring>

namespace hwkit {

bool ValidNetmaskText(const char* mask) {
  in_addr parsed;
  if (mask == nullptr || inet_pton(AF_INET, mask, &parsed) != 1) return false;
  const uint32_t bits = ntohl(parsed.s_addr);
  if (bits == 0 || bits == 0xFFFFFFFFu) return false;
  const uint32_t host_bits = ~bits;
  return (host_bits & (host_bits + 1)) == 0;
}

bool UsableAddressText(const char* address) {
  return address != nullptr && address[0] != '\0' && strcmp(address, "0.0.0.0") != 0 &&
         strcmp(address, "0.0.0.1") != 0;
}

}  // namespace hwkit
