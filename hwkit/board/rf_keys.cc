// RF remote keys and frequency through the RF driver's proc files.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bedrock/rl_cmd_check.h"
#include "bedrock/rl_system.h"
#include "board_io.h"
#include "board_requests.h"
#include "env_seam.h"
#include "hwkit/hwkit_board.h"
#include "logsink.h"

namespace hwkit {
namespace {

// "echo TEXT >FILE" for the board's proc file, through the shell runner. Off
// the board the file is the simulated board's, whose path must be shell-safe.
int EchoToProcFile(const char* proc_file, const std::string& text, const char* caller) {
  const std::string target = Board().FileFor(proc_file);
  if (target != proc_file && rl_check_arg_illegal(target.c_str())) return -1;
  const std::string command = "echo " + text + " >" + target;
  const int result = rl_system_ex(command.c_str(), 20, 1);
  rl_log_info("%s %s %d:exec(%s) nRet=%d", "rf_keys.cc", caller, __LINE__, command.c_str(), result);
  return result;
}

std::string KeyCommand(int operation, int id) {
  char text[32];
  snprintf(text, sizeof text, "'%d,0x%x'", operation, static_cast<unsigned>(id));
  return text;
}

}  // namespace
}  // namespace hwkit

using namespace hwkit;

extern "C" {

int hwkit_rf_keyid_del(int id) {
  return EchoToProcFile(kRfKeyFile, KeyCommand(1, id), __func__);
}
int hwkit_rf_keyid_add(int id) {
  return EchoToProcFile(kRfKeyFile, KeyCommand(2, id), __func__);
}
int hwkit_rf_learning(void) {
  return EchoToProcFile(kRfKeyFile, "'3'", __func__);
}
int hwkit_rf_exit_learn(void) {
  return EchoToProcFile(kRfKeyFile, "'4'", __func__);
}

int hwkit_set_rf_freq(int freq) {
  return EchoToProcFile(kRfFrequencyFile, std::to_string(freq), __func__);
}

int hwkit_get_rf_freq(int* freq) {
  if (freq == nullptr) return -1;
  char value[32] = {};
  if (Env().Get("rfenv", value, sizeof value) != 0) return -1;
  *freq = atoi(value);
  return 0;
}

int hwkit_rf_clear_version(void) {
  return -1;
}

}  // extern "C"
