/*
 * Hands messages from producer threads to a draining thread as owned copies. Push copies before it
 * takes the mutex, and DrainWithin swaps the whole deque out and runs the callback unlocked, so a
 * slow handler does not hold up producers.
 */
#include "daemon/message_queue.h"

#include <cstring>

namespace daemon_frame {

OwnedMessage CopyMessage(const IPC_MSG& msg) {
  // A len below 20, even a negative one, still copies the whole header, so the fields of a copy
  // can always be read.
  size_t size = msg.len >= IPC_HEADER_LEN ? static_cast<size_t>(msg.len) : IPC_HEADER_LEN;
  OwnedMessage copy(static_cast<IPC_MSG*>(std::malloc(size)));
  if (copy) std::memcpy(copy.get(), &msg, size);
  return copy;
}

bool MessageQueue::Push(const IPC_MSG& msg) {
  OwnedMessage copy = CopyMessage(msg);
  if (!copy) return false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back(std::move(copy));
  }
  changed_.notify_one();
  return true;
}

size_t MessageQueue::DrainWithin(std::chrono::milliseconds timeout,
                                 const std::function<void(const IPC_MSG&)>& handle) {
  std::deque<OwnedMessage> taken;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait_for(lock, timeout, [&] { return !messages_.empty() || woken_; });
    // The flag outlives the notification: a Wake that comes before the wait still ends the next
    // drain, and only that one.
    woken_ = false;
    taken.swap(messages_);
  }
  for (const auto& msg : taken) handle(*msg);
  return taken.size();
}

bool MessageQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !messages_.empty();
}

void MessageQueue::Wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    woken_ = true;
  }
  changed_.notify_all();
}

}  // namespace daemon_frame
