// Raw-Ethernet channel: frames of one ether type on one interface, to one peer.
//
// Frame: destination MAC (the peer), source MAC (the local MAC), ether type
// (big-endian), payload. Once open, the socket and the prepared header never
// change until the object is destroyed, so send and receive need no lock; the
// open flag publishes them.
#include <arpa/inet.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "logsink.h"
#include "mac_address.h"

namespace {

constexpr size_t kHeaderSize = 2 * logsink::kMacLength + 2;
// Largest frame receive-and-echo takes in: header and a standard Ethernet payload.
constexpr size_t kEchoFrameMax = kHeaderSize + 1500;
constexpr char kBroadcastMac[] = "FF:FF:FF:FF:FF:FF";

struct ChannelState {
  mac_protocol_t api;
  std::mutex open_mutex;
  std::atomic<bool> opened{false};
  int fd = -1;
  uint8_t header[kHeaderSize] = {};
};

ChannelState* StateOf(mac_protocol_t* self) {
  return self == nullptr ? nullptr : static_cast<ChannelState*>(self->state);
}

// The channel's state once it is open, else null.
ChannelState* OpenStateOf(mac_protocol_t* self) {
  ChannelState* state = StateOf(self);
  if (state == nullptr || !state->opened.load(std::memory_order_acquire)) return nullptr;
  return state;
}

int OpenToPeer(mac_protocol_t* self, int ether_type, const char* local_mac, const char* ifname,
               const char* peer_mac) {
  ChannelState* state = StateOf(self);
  if (state == nullptr) return -1;
  std::lock_guard<std::mutex> lock(state->open_mutex);
  if (state->opened.load(std::memory_order_relaxed)) return 0;
  if (ether_type <= 0 || ether_type > 0xFFFF || ifname == nullptr) return -1;

  unsigned ifindex = if_nametoindex(ifname);
  if (ifindex == 0) return -1;
  uint8_t local[logsink::kMacLength];
  if (!logsink::ParseMac(local_mac, local)) return -1;
  uint16_t protocol = htons(static_cast<uint16_t>(ether_type));
  int fd = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, protocol);
  if (fd < 0) {
    printf("socket failed! error:%d\n", errno);
    return -1;
  }
  sockaddr_ll address = {};
  address.sll_family = AF_PACKET;
  address.sll_protocol = protocol;
  address.sll_ifindex = static_cast<int>(ifindex);
  uint8_t peer[logsink::kMacLength];
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      !logsink::ParseMac(peer_mac, peer)) {
    close(fd);
    return -1;
  }

  memcpy(state->header, peer, sizeof peer);
  memcpy(state->header + logsink::kMacLength, local, sizeof local);
  memcpy(state->header + 2 * logsink::kMacLength, &protocol, sizeof protocol);
  state->fd = fd;
  state->opened.store(true, std::memory_order_release);
  return 0;
}

int OpenToBroadcast(mac_protocol_t* self, int ether_type, const char* local_mac,
                    const char* ifname) {
  return OpenToPeer(self, ether_type, local_mac, ifname, kBroadcastMac);
}

// Receives the next frame that came in on the interface (frames the socket
// sees going out are skipped) through iov, whose first element takes the
// header. The frame length, or -1 with errno set.
ssize_t ReceiveIncoming(int fd, iovec* iov, size_t iov_count) {
  for (;;) {
    sockaddr_ll from = {};
    msghdr message = {};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = iov;
    message.msg_iovlen = iov_count;
    ssize_t received = recvmsg(fd, &message, 0);
    if (received < 0) return -1;
    if (from.sll_pkttype == PACKET_OUTGOING) continue;
    if (static_cast<size_t>(received) < kHeaderSize) continue;
    return received;
  }
}

int Receive(mac_protocol_t* self, void* buffer, int size) {
  ChannelState* state = OpenStateOf(self);
  if (state == nullptr || size < 0 || (buffer == nullptr && size > 0)) return -1;
  uint8_t header[kHeaderSize];
  iovec iov[2] = {{header, sizeof header}, {buffer, static_cast<size_t>(size)}};
  ssize_t received = ReceiveIncoming(state->fd, iov, 2);
  if (received < 0) return -1;
  return static_cast<int>(received - static_cast<ssize_t>(kHeaderSize));
}

int ReceiveEcho(mac_protocol_t* self, int /*flag*/, int size) {
  ChannelState* state = OpenStateOf(self);
  if (state == nullptr || size < 0) return -1;
  uint8_t frame[kEchoFrameMax];
  iovec iov[1] = {{frame, sizeof frame}};
  ssize_t received = ReceiveIncoming(state->fd, iov, 1);
  if (received < 0) return -1;
  std::swap_ranges(frame, frame + logsink::kMacLength, frame + logsink::kMacLength);
  if (send(state->fd, frame, static_cast<size_t>(received), 0) < 0) return -1;
  return std::min(size, static_cast<int>(received));
}

int Send(mac_protocol_t* self, const void* data, int length) {
  ChannelState* state = OpenStateOf(self);
  if (state == nullptr || length < 0 || (data == nullptr && length > 0)) return -1;
  size_t payload = std::min(static_cast<size_t>(length), size_t{MAC_PROTOCOL_MAX_PAYLOAD});
  uint8_t frame[kHeaderSize + MAC_PROTOCOL_MAX_PAYLOAD];
  memcpy(frame, state->header, kHeaderSize);
  if (payload > 0) memcpy(frame + kHeaderSize, data, payload);
  ssize_t sent = send(state->fd, frame, kHeaderSize + payload, 0);
  if (sent < 0) return -1;
  return static_cast<int>(std::max(sent - static_cast<ssize_t>(kHeaderSize), ssize_t{0}));
}

}  // namespace

extern "C" {

mac_protocol_t* mac_protocol_create(void) {
  ChannelState* state = new (std::nothrow) ChannelState;
  if (state == nullptr) {
    printf("mac protocol malloc failed!\n");
    return nullptr;
  }
  state->api.open_broadcast = OpenToBroadcast;
  state->api.open = OpenToPeer;
  state->api.receive = Receive;
  state->api.receive_echo = ReceiveEcho;
  state->api.send = Send;
  state->api.state = state;
  return &state->api;
}

void mac_protocol_destory(mac_protocol_t* channel) {
  ChannelState* state = StateOf(channel);
  if (state == nullptr) return;
  if (state->opened.load(std::memory_order_acquire)) close(state->fd);
  delete state;
}

}  // extern "C"
