/*
 * Guards the one channel with a shared mutex: Open and Close hold it exclusively and senders share
 * it, so Close cannot free a channel that is in use. The open_ flag is only a cheap hint read
 * without the lock; the pointer checked under the lock decides.
 */
#include "raw_mirror.h"

#include <climits>
#include <cstdio>
#include <mutex>

namespace logsink {

int RawMirror::Open(int ether_type, const char* local_mac, const char* ifname, const char* peer_mac,
                    const char* create_failed_text) {
  std::unique_lock<std::shared_mutex> lock(mutex_);
  // A channel whose opening failed is kept, and the next call tries again on it.
  if (channel_ == nullptr) channel_ = mac_protocol_create();
  if (channel_ == nullptr) {
    fputs(create_failed_text, stdout);
    return -1;
  }
  int result = peer_mac == nullptr
                   ? channel_->open_broadcast(channel_, ether_type, local_mac, ifname)
                   : channel_->open(channel_, ether_type, local_mac, ifname, peer_mac);
  if (result == 0) open_.store(true, std::memory_order_relaxed);
  return result;
}

void RawMirror::SendShared(const void* data, size_t length) {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  // Close may have run between the flag test in Send and this lock, so the pointer is checked
  // again.
  if (channel_ == nullptr || length > INT_MAX) return;
  channel_->send(channel_, data, static_cast<int>(length));
}

void RawMirror::Close() {
  // Cleared before taking the lock so that senders stop queueing on it.
  open_.store(false, std::memory_order_relaxed);
  std::unique_lock<std::shared_mutex> lock(mutex_);
  // The pointer is null if nothing was opened, which the destroy function accepts.
  mac_protocol_destory(channel_);
  channel_ = nullptr;
}

}  // namespace logsink
