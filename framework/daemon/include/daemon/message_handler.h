// What a daemon does with the bus messages its frame does not act on itself.
#ifndef FRAMEWORK_DAEMON_MESSAGE_HANDLER_H_
#define FRAMEWORK_DAEMON_MESSAGE_HANDLER_H_

#include "daemon/message_queue.h"
#include "msgbus.h"

namespace daemon_frame {

class MessageHandler {
 public:
  virtual ~MessageHandler() = default;
  // On the bus reader thread, for each message the frame does not take.
  // Must return quickly; by default the message is queued for HandleMessage.
  virtual void OnBusMessage(const IPC_MSG& msg, MessageQueue& queue) { queue.Push(msg); }
  // On the message thread, one queued message at a time, in arrival order.
  virtual void HandleMessage(const IPC_MSG& msg) = 0;
};

}  // namespace daemon_frame

#endif  // FRAMEWORK_DAEMON_MESSAGE_HANDLER_H_
