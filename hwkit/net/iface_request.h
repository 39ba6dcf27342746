// Interface requests on a datagram socket, and the texts of their answers.
#ifndef HWKIT_NET_IFACE_REQUEST_H_
#define HWKIT_NET_IFACE_REQUEST_H_

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace hwkit {

// An AF_INET datagram socket for interface requests, closed when it goes.
class ControlSocket {
 public:
  ControlSocket() : fd_(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0)) {}
  ~ControlSocket() {
    if (fd_ >= 0) close(fd_);
  }
  ControlSocket(const ControlSocket&) = delete;
  ControlSocket& operator=(const ControlSocket&) = delete;
  bool ok() const { return fd_ >= 0; }
  bool Request(unsigned long request, ifreq* ifr) const { return ioctl(fd_, request, ifr) == 0; }

 private:
  int fd_;
};

// An ifreq naming at most name_len bytes (and at most IFNAMSIZ - 1) of ifname.
ifreq IfreqFor(const char* ifname, size_t name_len);

// The dotted-decimal text of the IPv4 address in ifr_addr (or ifr_netmask,
// which shares its place).
std::string AddressText(const ifreq& request);

// Lower-case "xx:xx:xx:xx:xx:xx" of ifr_hwaddr.
std::string MacText(const ifreq& request);

}  // namespace hwkit

#endif  // HWKIT_NET_IFACE_REQUEST_H_
