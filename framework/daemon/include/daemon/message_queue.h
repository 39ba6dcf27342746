// Messages copied off the bus reader's thread, waiting for the daemon's
// message thread.
#ifndef FRAMEWORK_DAEMON_MESSAGE_QUEUE_H_
#define FRAMEWORK_DAEMON_MESSAGE_QUEUE_H_

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "msgbus.h"

namespace daemon_frame {

struct MessageFree {
  void operator()(IPC_MSG* msg) const { std::free(msg); }
};
using OwnedMessage = std::unique_ptr<IPC_MSG, MessageFree>;

// A copy of `msg` (its `len` bytes) that the caller owns.
OwnedMessage CopyMessage(const IPC_MSG& msg);

class MessageQueue {
 public:
  // Appends a copy; false when no memory was left for it.
  bool Push(const IPC_MSG& msg);
  // Waits up to `timeout` for a message; takes every queued message and hands
  // them to `handle` in order, outside the lock. Returns how many were taken.
  size_t DrainWithin(std::chrono::milliseconds timeout,
                     const std::function<void(const IPC_MSG&)>& handle);
  bool pending() const;
  // Wakes a waiting drain (for shutdown).
  void Wake();

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<OwnedMessage> messages_;
  bool woken_ = false;
};

}  // namespace daemon_frame

#endif  // FRAMEWORK_DAEMON_MESSAGE_QUEUE_H_
