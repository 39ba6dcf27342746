// Checks of the texts of hwkit_get_network_info.
#ifndef HWKIT_NET_NETMASK_H_
#define HWKIT_NET_NETMASK_H_

namespace hwkit {

// A dotted-decimal mask of leading one bits followed only by zero bits,
// neither 0.0.0.0 nor 255.255.255.255.
bool ValidNetmaskText(const char* mask);

// Not empty, neither "0.0.0.0" nor "0.0.0.1".
bool UsableAddressText(const char* address);

}  // namespace hwkit

#endif  // HWKIT_NET_NETMASK_H_
