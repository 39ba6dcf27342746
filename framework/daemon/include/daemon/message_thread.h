// The daemon's message thread: drains the queue into the handler until the
// quit flag is raised.
#ifndef FRAMEWORK_DAEMON_MESSAGE_THREAD_H_
#define FRAMEWORK_DAEMON_MESSAGE_THREAD_H_

#include <pthread.h>

#include "daemon/message_handler.h"
#include "daemon/message_queue.h"

namespace daemon_frame {

class MessageThread {
 public:
  MessageThread(MessageQueue& queue, MessageHandler* handler);
  ~MessageThread();
  MessageThread(const MessageThread&) = delete;
  MessageThread& operator=(const MessageThread&) = delete;

  // Starts the thread; false when there is no handler or no thread.
  bool Start();
  // Waits for the thread to end (after the quit flag was raised), so that
  // nothing it uses is released under it.
  void Join();

 private:
  static void* Run(void* self);
  void Loop();

  MessageQueue& queue_;
  MessageHandler* handler_;
  pthread_t thread_{};
  bool started_ = false;
};

}  // namespace daemon_frame

#endif  // FRAMEWORK_DAEMON_MESSAGE_THREAD_H_
