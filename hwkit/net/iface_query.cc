// Address, netmask, MAC, link and presence of the interfaces.
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "bedrock/rl_string.h"
#include "hwkit/hwkit_net.h"
#include "iface_request.h"
#include "logsink.h"

using namespace hwkit;

extern "C" {

int hwkit_get_local_ipaddr(char* ipaddr, const char* ifname, int name_len) {
  if (ipaddr == nullptr) {
    rl_log_err("hwkit_get_local_ipaddr failed, ipaddr buffer is NULL.");
    return -1;
  }
  if (ifname == nullptr || name_len <= 0) return -1;
  ControlSocket control;
  if (!control.ok()) {
    rl_log_err("hwkit_get_local_ipaddr error: socket open failed!\n");
    return -1;
  }
  // ifname needs no terminator: IfreqFor reads no more than name_len bytes of it, and 15 at most.
  ifreq request = IfreqFor(ifname, static_cast<size_t>(name_len));
  request.ifr_addr.sa_family = AF_INET;
  // An interface that exists but has no IPv4 address fails here as well, and ipaddr is then left
  // as it was.
  if (!control.Request(SIOCGIFADDR, &request)) {
    rl_log_debug("hwkit_get_local_ipaddr error: ioctl failed!<%s>\n", request.ifr_name);
    return -1;
  }
  rl_strcpy_s(ipaddr, HWKIT_IPADDR_SIZE, AddressText(request).c_str());
  return 0;
}

int hwkit_get_subnetmask(char* mask, const char* ifname, int name_len) {
  if (mask == nullptr) {
    rl_log_err("hwkit_get_subnetmask failed, subnetmask buf is NULL.");
    return -1;
  }
  if (ifname == nullptr || name_len <= 0) return -1;
  ControlSocket control;
  if (!control.ok()) {
    rl_log_err("socket open failed!\n");
    return -1;
  }
  ifreq request = IfreqFor(ifname, static_cast<size_t>(name_len));
  request.ifr_addr.sa_family = AF_INET;
  if (!control.Request(SIOCGIFNETMASK, &request)) {
    rl_log_err("ioctl failed!\n");
    return -1;
  }
  // The kernel's answer is in ifr_netmask, which shares its place in the ifreq union with the
  // ifr_addr that AddressText reads.
  rl_strcpy_s(mask, HWKIT_IPADDR_SIZE, AddressText(request).c_str());
  return 0;
}

int hwkit_get_wifi_mac(char* mac) {
  if (mac == nullptr) return -1;
  ControlSocket control;
  if (!control.ok()) {
    rl_log_err("hwkit_get_local_ipaddr error: socket open failed!\n");
    return -1;
  }
  ifreq request = IfreqFor("wlan0", IFNAMSIZ);
  if (!control.Request(SIOCGIFHWADDR, &request)) {
    rl_log_err("ioctl failed!\n");
    return -1;
  }
  // Six pairs of digits, five colons and the terminator make 18 bytes, which mac must have room
  // for.
  rl_strcpy_s(mac, 18, MacText(request).c_str());
  return 0;
}

// A missing interface, a driver that refuses the request and a link that is down all give 0, so a
// caller cannot tell them apart.
int hwkit_get_networklink(const char* ifname) {
  if (ifname == nullptr) return 0;
  ControlSocket control;
  if (!control.ok()) {
    printf("Cannot get control socket");
    return 0;
  }
  ifreq request = IfreqFor(ifname, IFNAMSIZ);
  ethtool_value link;
  memset(&link, 0, sizeof link);
  link.cmd = ETHTOOL_GLINK;
  // The kernel reads the command from link and writes the answer back through this pointer, so
  // link has to outlive the request.
  request.ifr_data = reinterpret_cast<char*>(&link);
  if (!control.Request(SIOCETHTOOL, &request)) return 0;
  return link.data != 0 ? 1 : 0;
}

int hwkit_get_lanlink_v3s(void) {
  return hwkit_get_networklink("eth0");
}
int hwkit_get_pclink_v3s(void) {
  return hwkit_get_networklink("eth1");
}

int hwkit_is_with_wifi(void) {
  ControlSocket control;
  if (!control.ok()) {
    rl_log_err("Cannot get control socket\n");
    return 0;
  }
  ifreq request = IfreqFor("wlan0", IFNAMSIZ);
  // The request succeeds for an interface that is down too. Only its success counts, and the
  // returned flags are not looked at.
  if (!control.Request(SIOCGIFFLAGS, &request)) {
    rl_log_debug("Cannot get Network Interface Flags!\n");
    return 0;
  }
  return 1;
}

}  // extern "C"
