// The kernel's routing table as a netlink route dump, and the gateway of an
// interface in it.
#ifndef HWKIT_NET_ROUTE_DUMP_H_
#define HWKIT_NET_ROUTE_DUMP_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hwkit {

// One IPv4 route of the main table; addresses in network byte order.
struct RouteEntry {
  uint32_t destination = 0;
  std::string interface;
  uint32_t gateway = 0;
  uint32_t source = 0;
};

enum class DumpStatus { kMore, kDone, kError };

// Adds the main-table IPv4 routes of one received datagram to `routes`.
// kDone after NLMSG_DONE or a message not marked multi-part; kError for a
// short or malformed message or NLMSG_ERROR.
DumpStatus ParseRouteDatagram(const uint8_t* data, size_t len,
                              const std::function<std::string(int)>& interface_name,
                              std::vector<RouteEntry>* routes);

// The default route's gateway on `ifname` ("ppp0": the destination of any
// route with one); the last match wins.
std::optional<std::string> GatewayOf(const std::vector<RouteEntry>& routes,
                                     const std::string& ifname);

// Dumps the kernel's routing table through a netlink route socket. Nothing
// on failure, which has been logged.
std::optional<std::vector<RouteEntry>> DumpRoutes();

}  // namespace hwkit

#endif  // HWKIT_NET_ROUTE_DUMP_H_
