// The messages every daemon's frame acts on itself, on the bus reader thread.
#ifndef FRAMEWORK_DAEMON_FRAME_MESSAGES_H_
#define FRAMEWORK_DAEMON_FRAME_MESSAGES_H_

#include "daemon/daemon_profile.h"
#include "msgbus.h"

namespace daemon_frame {

enum FrameMessageId {
  kKillSelfNotice = 3,
  kSetLogLevel = 8,
  kPrintMemory = 0x420002,
  kSendMemory = 0x420003,
  kSetMemoryLevel = 0x420004,
  kReopenMacLog = 0x420005,
};

// Device MAC text in the run-time status: configuration 29, key 16.
inline constexpr int kStatusConfigId = 29;
inline constexpr int kDeviceMacKey = 16;

// Acts on a frame message; false when `msg` is not one this profile takes.
bool HandleFrameMessage(const DaemonProfile& profile, const IPC_MSG& msg);

}  // namespace daemon_frame

#endif  // FRAMEWORK_DAEMON_FRAME_MESSAGES_H_
