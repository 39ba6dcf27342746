/*
 * Asks the kernel for its routes over a netlink socket and picks one interface's gateway from the
 * reply. DumpRoutes sends one request and receives datagrams until ParseRouteDatagram reports the
 * end or an error; AddRoute turns the messages into entries and drops what is not an IPv4 route of
 * the main table. GatewayOf then walks the entries in the order received, and hwkit_get_gateway
 * copies its answer to the caller. An error in any datagram discards the routes gathered before
 * it.
 */
#include "route_dump.h"

#include <arpa/inet.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "hwkit/hwkit_net.h"
#include "logsink.h"

namespace hwkit {
namespace {

// A payload shorter than four bytes reads as 0, the same as an absent attribute. The bytes are
// copied unchanged, so addresses stay in network order.
uint32_t AddressAttribute(const rtattr* attribute) {
  uint32_t address = 0;
  if (RTA_PAYLOAD(attribute) >= sizeof address)
    memcpy(&address, RTA_DATA(attribute), sizeof address);
  return address;
}

void AddRoute(const nlmsghdr* header, const std::function<std::string(int)>& interface_name,
              std::vector<RouteEntry>* routes) {
  if (header->nlmsg_type != RTM_NEWROUTE || header->nlmsg_len < NLMSG_LENGTH(sizeof(rtmsg))) {
    return;
  }
  const auto* route = static_cast<const rtmsg*>(NLMSG_DATA(header));
  if (route->rtm_family != AF_INET) return;
  // This header field has only 8 bits; an RTA_TABLE attribute carries the full table number and
  // replaces it below.
  uint32_t table = route->rtm_table;
  // A default route comes without RTA_DST, so the destination keeps its initial 0, which GatewayOf
  // looks for.
  RouteEntry entry;
  int length = static_cast<int>(RTM_PAYLOAD(header));
  // RTA_NEXT lowers `length` as it advances, and RTA_OK stops at an attribute that would run past
  // the message.
  for (const rtattr* attribute = RTM_RTA(route); RTA_OK(attribute, length);
       attribute = RTA_NEXT(attribute, length)) {
    switch (attribute->rta_type) {
      case RTA_DST:
        entry.destination = AddressAttribute(attribute);
        break;
      case RTA_GATEWAY:
        entry.gateway = AddressAttribute(attribute);
        break;
      case RTA_PREFSRC:
        entry.source = AddressAttribute(attribute);
        break;
      case RTA_OIF:
        if (RTA_PAYLOAD(attribute) >= sizeof(int)) {
          int index;
          memcpy(&index, RTA_DATA(attribute), sizeof index);
          entry.interface = interface_name(index);
        }
        break;
      case RTA_TABLE:
        table = AddressAttribute(attribute);
        break;
      default:
        break;
    }
  }
  // The table is certain only after all attributes are read, so the choice waits until here.
  if (table == RT_TABLE_MAIN) routes->push_back(std::move(entry));
}

std::string AddressText(uint32_t address) {
  in_addr in;
  in.s_addr = address;
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &in, text, sizeof text);
  return text;
}

// An interface that has gone since the dump yields an empty name.
std::string InterfaceName(int index) {
  char name[IF_NAMESIZE] = {};
  return if_indextoname(static_cast<unsigned>(index), name) != nullptr ? name : "";
}

// A netlink route socket closed when it goes.
class NetlinkSocket {
 public:
  NetlinkSocket() : fd_(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_ROUTE)) {}
  ~NetlinkSocket() {
    if (fd_ >= 0) close(fd_);
  }
  // A copy would close the same descriptor a second time.
  NetlinkSocket(const NetlinkSocket&) = delete;
  NetlinkSocket& operator=(const NetlinkSocket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

DumpStatus ParseRouteDatagram(const uint8_t* data, size_t len,
                              const std::function<std::string(int)>& interface_name,
                              std::vector<RouteEntry>* routes) {
  constexpr size_t kLargestDatagram = 1 << 20;
  // The upper limit also keeps the length within the int that the netlink macros count down.
  if (len < sizeof(nlmsghdr) || len > kLargestDatagram) return DumpStatus::kError;
  // Netlink messages are 4-byte aligned; copy so that the headers are too.
  std::vector<uint32_t> aligned((len + 3) / 4);
  // The word count is rounded up: 18 bytes get 5 words, or 20 bytes, so the copy fits.
  memcpy(aligned.data(), data, len);
  int remaining = static_cast<int>(len);
  // NLMSG_NEXT subtracts the length rounded up to 4, so `remaining` can drop below 0 at the end;
  // the test is therefore for more than 0.
  for (const auto* header = reinterpret_cast<const nlmsghdr*>(aligned.data()); remaining > 0;
       header = NLMSG_NEXT(header, remaining)) {
    // NLMSG_OK goes first, so the type is read only from a header that lies within the data.
    if (!NLMSG_OK(header, remaining) || header->nlmsg_type == NLMSG_ERROR) {
      return DumpStatus::kError;
    }
    if (header->nlmsg_type == NLMSG_DONE) return DumpStatus::kDone;
    AddRoute(header, interface_name, routes);
    if ((header->nlmsg_flags & NLM_F_MULTI) == 0) return DumpStatus::kDone;
  }
  return DumpStatus::kMore;
}

std::optional<std::string> GatewayOf(const std::vector<RouteEntry>& routes,
                                     const std::string& ifname) {
  std::optional<std::string> gateway;
  const bool dial_up = ifname == "ppp0";
  for (const RouteEntry& route : routes) {
    if (dial_up) {
      if (route.destination != 0) gateway = AddressText(route.destination);
    } else if (route.destination == 0 && route.interface == ifname) {
      gateway = AddressText(route.gateway);
    }
  }
  return gateway;
}

std::optional<std::vector<RouteEntry>> DumpRoutes() {
  NetlinkSocket netlink;
  if (netlink.fd() < 0) {
    rl_log_err("Write To Socket Failed...\n");
    return std::nullopt;
  }
  struct {
    nlmsghdr header;
    rtmsg route;
  } request;
  // A zero family asks for routes of all families, which is why AddRoute filters for IPv4.
  memset(&request, 0, sizeof request);
  request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtmsg));
  request.header.nlmsg_type = RTM_GETROUTE;
  request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  request.header.nlmsg_seq = 0;
  request.header.nlmsg_pid = static_cast<uint32_t>(getpid());
  if (send(netlink.fd(), &request, request.header.nlmsg_len, 0) < 0) {
    rl_log_err("Write To Socket Failed...\n");
    return std::nullopt;
  }

  // Each datagram of the dump is read whole, so that none is cut short.
  constexpr size_t kDatagramSize = 32 * 1024;
  std::vector<uint8_t> buffer(kDatagramSize);
  std::vector<RouteEntry> routes;
  for (;;) {
    const ssize_t got = recv(netlink.fd(), buffer.data(), buffer.size(), 0);
    // A signal can interrupt the wait without harming the dump, so the read is repeated.
    if (got < 0 && errno == EINTR) continue;
    DumpStatus status = DumpStatus::kError;
    // An empty read, like a failed one, leaves the status at kError and ends the dump.
    if (got > 0) {
      status = ParseRouteDatagram(buffer.data(), static_cast<size_t>(got), InterfaceName, &routes);
    }
    if (status == DumpStatus::kError) {
      rl_log_err("Read From Socket Failed...\n");
      return std::nullopt;
    }
    if (status == DumpStatus::kDone) return routes;
  }
}

}  // namespace hwkit

using namespace hwkit;

extern "C" int hwkit_get_gateway(char* gateway, const char* ifname) {
  if (gateway == nullptr) {
    rl_log_err("hwkit_get_gateway failed, gateway_buf is NULL.");
    return -1;
  }
  if (ifname == nullptr) return -1;
  // Memory failures become -1 here, as a C caller cannot handle a C++ exception.
  try {
    const auto routes = DumpRoutes();
    if (!routes) return -1;
    // With no matching route the buffer stays as it was and the result is still 0. Otherwise at
    // most 15 characters and the terminator are written.
    if (const auto found = GatewayOf(*routes, ifname)) {
      memcpy(gateway, found->c_str(), found->size() + 1);
    }
    return 0;
  } catch (const std::bad_alloc&) {
    rl_log_err("malloc Failed...\n");
    return -1;
  }
}
