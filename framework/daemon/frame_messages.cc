/*
 * Acts on the message ids that belong to the frame and reports through the returned bool whether
 * the message was consumed. An id the profile has switched off gets the same false as an unknown
 * id, so the caller needs no second check of the profile.
 */
#include "daemon/frame_messages.h"

#include "confstore.h"
#include "logsink.h"
#include "rlmemsentry.h"

namespace daemon_frame {

bool HandleFrameMessage(const DaemonProfile& profile, const IPC_MSG& msg) {
  switch (msg.id) {
    case kKillSelfNotice:
      if (profile.kill_self_text == nullptr) return false;
      rl_log_err("%s", profile.kill_self_text);
      return true;
    case kSetLogLevel:
      if (!profile.takes_log_level_message) return false;
      rl_log_reset_level(msg.param1);
      return true;
    case kPrintMemory:
    case kSendMemory:
    case kSetMemoryLevel: {
      if (!profile.uses_memory_reporter) return false;
      rlmemsentry_t* reporter = rlmemsentry_get();
      // Without a reporter the message still counts as taken, since the profile claims these ids
      // whether or not there is anything to act on.
      if (reporter == nullptr) return true;
      if (msg.id == kPrintMemory) {
        reporter->print_memory_level0(reporter, "ipc", "ipc_handle", __LINE__);
      } else if (msg.id == kSendMemory) {
        reporter->send_memory(reporter);
      } else {
        reporter->set_loglevel(reporter, msg.param1);
      }
      return true;
    }
    case kReopenMacLog: {
      char mac[64];
      cfg_get_string(kStatusConfigId, kDeviceMacKey, mac, sizeof mac, "");
      // Opened to broadcast, as the daemons have no log server address of their own.
      rl_log_mac_protoco_init_v2(RL_LOG_MIRROR_ETHER_TYPE, mac, profile.mac_log_interface);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace daemon_frame
