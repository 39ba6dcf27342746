/*
 * Builds virtual network interfaces for tests and exchanges raw Ethernet frames over them. Setup
 * runs the ip tool and reports trouble as a text, with an empty optional meaning success. The pair
 * has to exist before one of its ends can become a bridge port or a packet socket can be bound to
 * it. Frames are assembled as plain bytes, and what is sent into one end comes in at the other.
 */
#include "veth_pair.h"

#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

extern char** environ;

namespace unittest {

namespace {

constexpr char kIp[] = "/usr/sbin/ip";

// A namespace the test may add interfaces to: nothing but lo is up (a fresh
// one may still hold down fallback devices of tunnel drivers).
bool NothingButLoopbackUp() {
  // The array ends with an entry whose index is 0, which stops the loop below.
  struct if_nameindex* names = if_nameindex();
  if (names == nullptr) return false;
  // No traffic uses this socket; the ioctl just needs a descriptor to ask for interface flags. If
  // it can't be opened the answer is no.
  int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  bool fresh = probe >= 0;
  for (struct if_nameindex* n = names; fresh && n->if_index != 0; ++n) {
    if (std::string(n->if_name) == "lo") continue;
    ifreq request = {};
    snprintf(request.ifr_name, sizeof request.ifr_name, "%s", n->if_name);
    // An interface whose flags can't be read counts as up, so doubt leads to refusal.
    fresh = ioctl(probe, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & IFF_UP) == 0;
  }
  if (probe >= 0) close(probe);
  if_freenameindex(names);
  return fresh;
}

// Runs a command (no shell) and returns its exit status.
int RunArgv(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  // posix_spawn does not search PATH, so argv[0] has to be a full path such as kIp.
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  // A command ended by a signal has no exit status and gives -1, which callers treat like any
  // other failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The interface must exist already, because its directory under /proc appears with it.
void DisableIpv6(const char* ifname) {
  std::ofstream(std::string("/proc/sys/net/ipv6/conf/") + ifname + "/disable_ipv6") << "1\n";
}

}  // namespace

std::optional<std::string> EnsureVethPair() {
  // This has to come before the namespace check: once the pair is up, that check would refuse the
  // test's own interfaces.
  if (if_nametoindex(kEndA) != 0 && if_nametoindex(kEndB) != 0) return std::nullopt;
  if (!NothingButLoopbackUp()) {
    return std::string(
        "this network namespace has interfaces up besides lo; the test creates "
        "interfaces only in a private namespace (run it in the unit sandbox)");
  }
  if (RunArgv({kIp, "link", "add", kEndA, "address", kMacA, "type", "veth", "peer", "name", kEndB,
               "address", kMacB}) != 0) {
    return std::string("ip link add failed");
  }
  // Done while the ends are still down, because bringing them up with IPv6 on would make the
  // kernel send its own neighbour and router discovery frames.
  DisableIpv6(kEndA);
  DisableIpv6(kEndB);
  if (RunArgv({kIp, "link", "set", kEndA, "up"}) != 0 ||
      RunArgv({kIp, "link", "set", kEndB, "up"}) != 0) {
    return std::string("ip link set up failed");
  }
  return std::nullopt;
}

std::optional<std::string> EnsureBridge(const char* bridge, const char* port) {
  // An existing bridge is accepted as it is; `port` is not looked at again.
  if (if_nametoindex(bridge) != 0) return std::nullopt;
  if (RunArgv({kIp, "link", "add", bridge, "type", "bridge"}) != 0 ||
      RunArgv({kIp, "link", "set", port, "master", bridge}) != 0) {
    return std::string("could not make bridge ") + bridge;
  }
  DisableIpv6(bridge);
  if (RunArgv({kIp, "link", "set", bridge, "up"}) != 0) {
    return std::string("could not bring ") + bridge + " up";
  }
  return std::nullopt;
}

PacketSocket::PacketSocket(const char* ifname, int ether_type) {
  // Packet sockets take the protocol in network byte order, both at creation and in the bind
  // address.
  uint16_t protocol = htons(static_cast<uint16_t>(ether_type));
  fd_ = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, protocol);
  if (fd_ < 0) return;
  sockaddr_ll address = {};
  address.sll_family = AF_PACKET;
  address.sll_protocol = protocol;
  address.sll_ifindex = static_cast<int>(if_nametoindex(ifname));
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    // Back to -1, so that ok() reports the failure and the destructor doesn't close the descriptor
    // twice.
    fd_ = -1;
  }
}

PacketSocket::~PacketSocket() {
  if (fd_ >= 0) close(fd_);
}

bool PacketSocket::Send(const Bytes& frame) {
  return send(fd_, frame.data(), frame.size(), 0) == static_cast<ssize_t>(frame.size());
}

std::optional<Bytes> PacketSocket::Receive(int timeout_ms) {
  for (;;) {
    pollfd ready = {fd_, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) != 1) return std::nullopt;
    // Large enough for a 65535-byte packet; the resize below cuts it to the length received.
    Bytes frame(65536);
    sockaddr_ll from = {};
    socklen_t from_length = sizeof from;
    ssize_t length = recvfrom(fd_, frame.data(), frame.size(), 0,
                              reinterpret_cast<sockaddr*>(&from), &from_length);
    if (length < 0) return std::nullopt;
    // Packet sockets can also be handed frames leaving through the interface; skipping them keeps
    // a test from taking its own frame for an answer.
    if (from.sll_pkttype == PACKET_OUTGOING) continue;
    frame.resize(static_cast<size_t>(length));
    return frame;
  }
}

Bytes Frame(const Bytes& destination, const Bytes& source, int ether_type, const Bytes& payload) {
  Bytes frame = destination;
  frame.insert(frame.end(), source.begin(), source.end());
  // High byte first: type 0x0806 becomes 08 06.
  frame.push_back(static_cast<uint8_t>(ether_type >> 8));
  frame.push_back(static_cast<uint8_t>(ether_type & 0xff));
  frame.insert(frame.end(), payload.begin(), payload.end());
  return frame;
}

Bytes BytesOf(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

}  // namespace unittest
