/*
 * Decides from a status value and a script's presence whether the test bench is active, and starts
 * raw log mirroring with the MAC address read from the same store.
 */
#include "test_bench.h"

#include "bedrock/rl_file.h"
#include "confstore.h"
#include "logsink.h"

namespace memsentry {

namespace {

constexpr int kWatcherRunningKey = 192;
constexpr int kDeviceMacKey = 16;
constexpr int kMacSize = 64;
constexpr char kTestBenchScript[] = "/config/basictest.sh";
constexpr char kLogInterface[] = "eth0";

}  // namespace

bool OnTestBench() {
  // The script is looked up only once the status value is 1.
  return cfg_get_int(CFG_ID_STATUS, kWatcherRunningKey, 0) == 1 &&
         rl_file_exists(kTestBenchScript) == 1;
}

void OpenTestBenchLogChannel() {
  char mac[kMacSize] = {};
  cfg_get_string(CFG_ID_STATUS, kDeviceMacKey, mac, sizeof mac, "");
  rl_log_mac_protoco_init_v2(RL_LOG_MIRROR_ETHER_TYPE, mac, kLogInterface);
}

}  // namespace memsentry
