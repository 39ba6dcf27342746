// The log's raw-Ethernet mirror: one shared channel that any thread may send
// on while another opens or closes it.
#ifndef FRAMEWORK_LOGSINK_RAW_MIRROR_H_
#define FRAMEWORK_LOGSINK_RAW_MIRROR_H_

#include <atomic>
#include <cstddef>
#include <shared_mutex>

#include "logsink.h"

namespace logsink {

class RawMirror {
 public:
  RawMirror() = default;
  RawMirror(const RawMirror&) = delete;
  RawMirror& operator=(const RawMirror&) = delete;

  // Creates the channel on first use (printing create_failed_text to standard
  // output when it cannot) and opens it to peer_mac, or to broadcast when
  // peer_mac is null. An open channel is kept as it is. 0 / -1.
  int Open(int ether_type, const char* local_mac, const char* ifname, const char* peer_mac,
           const char* create_failed_text);

  // Sends one frame when the channel is open; the closed case costs one
  // relaxed load.
  void Send(const void* data, size_t length) {
    if (open_.load(std::memory_order_relaxed)) SendShared(data, length);
  }

  bool is_open() const { return open_.load(std::memory_order_relaxed); }

  // Closes and frees the channel.
  void Close();

 private:
  void SendShared(const void* data, size_t length);

  std::shared_mutex mutex_;
  mac_protocol_t* channel_ = nullptr;
  std::atomic<bool> open_{false};
};

}  // namespace logsink

#endif  // FRAMEWORK_LOGSINK_RAW_MIRROR_H_
