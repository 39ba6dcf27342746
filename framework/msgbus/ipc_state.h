// Process-wide registration state of the bus.
#ifndef FRAMEWORK_MSGBUS_IPC_STATE_H_
#define FRAMEWORK_MSGBUS_IPC_STATE_H_

#include <pthread.h>

#include <atomic>

#include "msgbus.h"

namespace msgbus {

struct ReaderArgs;

struct IpcData {
  std::atomic<int> id{0};
  int listen_fd = -1;
  pthread_t thread{};
  ReaderArgs* reader = nullptr;  // set while a reader thread runs
  IPC_HANDLER handler = nullptr;
  void* context = nullptr;
};

// Closes the reader's descriptors and frees its arguments.
void CloseReader(ReaderArgs* args);

IpcData& GlobalIpcData();

}  // namespace msgbus

#endif  // FRAMEWORK_MSGBUS_IPC_STATE_H_
