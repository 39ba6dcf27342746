/*
 * Fills a zeroed ifreq with an interface name before a request, and afterwards turns the address
 * or MAC that the kernel left in it into text.
 */
#include "iface_request.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdio>
#include <cstring>

namespace hwkit {

ifreq IfreqFor(const char* ifname, size_t name_len) {
  ifreq request;
  memset(&request, 0, sizeof request);
  // Copying at most IFNAMSIZ - 1 bytes keeps the last byte of ifr_name zero from the memset, so
  // the name stays terminated.
  const size_t len = strnlen(ifname, name_len < IFNAMSIZ - 1 ? name_len : IFNAMSIZ - 1);
  memcpy(request.ifr_name, ifname, len);
  return request;
}

std::string AddressText(const ifreq& request) {
  sockaddr_in address;
  memcpy(&address, &request.ifr_addr, sizeof address);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
  return text;
}

std::string MacText(const ifreq& request) {
  const auto* mac = reinterpret_cast<const unsigned char*>(request.ifr_hwaddr.sa_data);
  char text[18];
  snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3],
           mac[4], mac[5]);
  return text;
}

}  // namespace hwkit
