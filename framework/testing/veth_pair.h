// Test support: a veth pair "va"/"vb" with fixed MACs in the test's own network
// namespace, and plain packet sockets to look at the frames on either end.
#ifndef FRAMEWORK_TESTING_VETH_PAIR_H_
#define FRAMEWORK_TESTING_VETH_PAIR_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace unittest {

using Bytes = std::vector<uint8_t>;

inline constexpr char kEndA[] = "va";
inline constexpr char kEndB[] = "vb";
inline constexpr char kMacA[] = "02:00:00:00:00:0a";
inline constexpr char kMacB[] = "02:00:00:00:00:0b";
inline const Bytes kMacBytesA = {0x02, 0, 0, 0, 0, 0x0a};
inline const Bytes kMacBytesB = {0x02, 0, 0, 0, 0, 0x0b};
inline const Bytes kBroadcast = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};

// Creates the pair once per process, both ends up and without IPv6 so that no
// other traffic appears on them. Refuses (returns an explanation) unless the
// namespace held nothing but "lo" before, so that it never touches a shared one.
std::optional<std::string> EnsureVethPair();

// Makes bridge `bridge` (once) with `port`, an end of the pair, and brings it up.
std::optional<std::string> EnsureBridge(const char* bridge, const char* port);

// A plain AF_PACKET raw socket on one interface for one ether type.
class PacketSocket {
 public:
  PacketSocket(const char* ifname, int ether_type);
  ~PacketSocket();
  PacketSocket(const PacketSocket&) = delete;
  PacketSocket& operator=(const PacketSocket&) = delete;

  bool ok() const { return fd_ >= 0; }
  bool Send(const Bytes& frame);
  // The next incoming frame, or nothing within timeout_ms.
  std::optional<Bytes> Receive(int timeout_ms = 2000);

 private:
  int fd_ = -1;
};

// destination, source, ether type (big-endian), payload.
Bytes Frame(const Bytes& destination, const Bytes& source, int ether_type, const Bytes& payload);
Bytes BytesOf(const std::string& text);

}  // namespace unittest

#endif  // FRAMEWORK_TESTING_VETH_PAIR_H_
