// The UDP mirror: datagrams to one IPv4 target, shared by all threads.
#ifndef FRAMEWORK_LOGSINK_UDP_MIRROR_H_
#define FRAMEWORK_LOGSINK_UDP_MIRROR_H_

#include <netinet/in.h>

#include <atomic>
#include <cstddef>
#include <shared_mutex>

namespace logsink {

class UdpMirror {
 public:
  UdpMirror() = default;
  UdpMirror(const UdpMirror&) = delete;
  UdpMirror& operator=(const UdpMirror&) = delete;

  // Opens the socket to address (IPv4 text) and port 1..65535. An open mirror
  // is kept as it is. 0 / -1.
  int Open(const char* address, int port);

  // Sends one datagram when the mirror is open.
  void Send(const void* data, size_t length) {
    if (open_.load(std::memory_order_relaxed)) SendShared(data, length);
  }

  bool is_open() const { return open_.load(std::memory_order_relaxed); }

  void Close();

 private:
  void SendShared(const void* data, size_t length);

  std::shared_mutex mutex_;
  int fd_ = -1;
  sockaddr_in target_ = {};
  std::atomic<bool> open_{false};
};

}  // namespace logsink

#endif  // FRAMEWORK_LOGSINK_UDP_MIRROR_H_
