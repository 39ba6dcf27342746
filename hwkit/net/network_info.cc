// MAC, address and netmask of an interface, checked as a whole.
#include <cstring>

#include "bedrock/rl_string.h"
#include "hwkit/hwkit_net.h"
#include "iface_request.h"
#include "logsink.h"
#include "netmask.h"

using namespace hwkit;

// Runs all three queries before judging any, so one failure does not keep the others from being
// filled in and logged. After a -1 from the checks the record may therefore be partly filled.
extern "C" int hwkit_get_network_info(const char* ifname, hwkit_network_info_t* info) {
  if (ifname == nullptr || info == nullptr) return -1;
  ControlSocket control;
  if (!control.ok()) {
    rl_log_err("Cannot get control socket\n");
    return -1;
  }
  // A failed query leaves its text empty, which the checks below refuse; otherwise a value from an
  // earlier call could pass.
  info->mac[0] = info->ip[0] = info->mask[0] = '\0';

  ifreq request = IfreqFor(ifname, IFNAMSIZ);
  request.ifr_addr.sa_family = AF_INET;
  if (control.Request(SIOCGIFADDR, &request)) {
    rl_strcpy_s(info->ip, sizeof info->ip, AddressText(request).c_str());
  } else {
    rl_log_err("ioctl SIOCGIFADDR failed!\n");
  }
  // The kernel writes its answer into the same union that carries the request, so each query
  // starts from a fresh one.
  request = IfreqFor(ifname, IFNAMSIZ);
  if (control.Request(SIOCGIFHWADDR, &request)) {
    rl_strcpy_s(info->mac, sizeof info->mac, MacText(request).c_str());
  } else {
    rl_log_err("ioctl SIOCGIFHWADDR failed!\n");
  }
  request = IfreqFor(ifname, IFNAMSIZ);
  request.ifr_addr.sa_family = AF_INET;
  if (control.Request(SIOCGIFNETMASK, &request)) {
    rl_strcpy_s(info->mask, sizeof info->mask, AddressText(request).c_str());
  } else {
    rl_log_err("ioctl SIOCGIFNETMASK failed!\n");
  }

  constexpr char kSource[] = "hwkit_ssd201";
  if (!UsableAddressText(info->ip)) {
    rl_log_debug("%s [%s-%d]: ip is invalid!!!", kSource, __func__, __LINE__);
    return -1;
  }
  // Only a failed query is caught here; the MAC's value is not judged.
  if (info->mac[0] == '\0') {
    rl_log_debug("%s [%s-%d]: mac is invalid!!!", kSource, __func__, __LINE__);
    return -1;
  }
  if (!ValidNetmaskText(info->mask)) {
    rl_log_debug("%s [%s-%d]: mask is invalid!!!", kSource, __func__, __LINE__);
    return -1;
  }
  return 0;
}
