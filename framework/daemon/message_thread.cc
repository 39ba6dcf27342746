/*
 * Runs the handler on a thread of its own, feeding it batches from the shared queue until the
 * process-wide quit flag is raised. Start creates the thread, Loop alternates between draining and
 * reading the flag, and Join wakes the queue and waits. The queue and the handler are borrowed, so
 * both must outlive the thread.
 */
#include "daemon/message_thread.h"

#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>

#include "logsink.h"
#include "msgbus.h"
#include "rlmemsentry.h"

namespace daemon_frame {

namespace {

// How long the thread waits for messages before it looks at the quit flag again.
constexpr std::chrono::milliseconds kIdleWait{100};

}  // namespace

MessageThread::MessageThread(MessageQueue& queue, MessageHandler* handler)
    : queue_(queue), handler_(handler) {}

MessageThread::~MessageThread() {
  Join();
}

bool MessageThread::Start() {
  if (handler_ == nullptr) {
    rl_log_err("msg_handle_thread failed, the input arg is NULL!");
    return false;
  }
  started_ = pthread_create(&thread_, nullptr, &MessageThread::Run, this) == 0;
  return started_;
}

void MessageThread::Join() {
  if (!started_) return;
  // Cuts the idle wait short. The quit flag must already be raised, or Loop simply waits again and
  // the join blocks.
  queue_.Wake();
  pthread_join(thread_, nullptr);
  // Makes a second Join, such as the destructor's after an explicit one, return at once.
  started_ = false;
}

void* MessageThread::Run(void* self) {
  static_cast<MessageThread*>(self)->Loop();
  return nullptr;
}

void MessageThread::Loop() {
  prctl(PR_SET_NAME, "msg_handle");
  rl_log_debug("create msg_handle_thread succ, id: %ld.", static_cast<long>(syscall(SYS_gettid)));
  rl_log_info("CMessageHandle run.");
  rlmemsentry_t* reporter = rlmemsentry_get();
  // The flag is read only between batches, so a batch already taken is handled to its end.
  while (get_quitflag() == 0) {
    size_t handled =
        queue_.DrainWithin(kIdleWait, [this](const IPC_MSG& msg) { handler_->HandleMessage(msg); });
    if (handled == 0) continue;
    if (reporter != nullptr) reporter->print_memory_ontimer(reporter, 1, "Run", __LINE__);
  }
}

}  // namespace daemon_frame
