/*
 * Sends datagrams to one IPv4 target through a socket that threads share. Opening and closing hold
 * the mutex exclusively while they change the descriptor, and senders hold it shared, so they can
 * run side by side but never lose the descriptor in the middle of a sendto. The atomic flag is
 * only a quick first test; fd_, read under the lock, decides.
 */
#include "udp_mirror.h"

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>

namespace logsink {

int UdpMirror::Open(const char* address, int port) {
  std::unique_lock<std::shared_mutex> lock(mutex_);
  // An open mirror answers 0 before the arguments are looked at, so even a bad address succeeds
  // then.
  if (fd_ >= 0) return 0;
  sockaddr_in target = {};
  target.sin_family = AF_INET;
  if (address == nullptr || port <= 0 || port > 0xFFFF ||
      inet_pton(AF_INET, address, &target.sin_addr) != 1) {
    return -1;
  }
  target.sin_port = htons(static_cast<uint16_t>(port));
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  fd_ = fd;
  target_ = target;
  open_.store(true, std::memory_order_relaxed);
  return 0;
}

void UdpMirror::SendShared(const void* data, size_t length) {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  // Close may have run between the caller's look at the flag and this lock, so the descriptor is
  // checked again.
  if (fd_ < 0) return;
  sendto(fd_, data, length, 0, reinterpret_cast<const sockaddr*>(&target_), sizeof target_);
}

void UdpMirror::Close() {
  // Cleared before taking the lock so that senders stop queueing on it.
  open_.store(false, std::memory_order_relaxed);
  std::unique_lock<std::shared_mutex> lock(mutex_);
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace logsink
