// Reset-to-factory marker files for the boot scripts.
#include <unistd.h>

#include "bedrock/rl_system.h"
#include "hwkit/hwkit_factory.h"
#include "logsink.h"

namespace {

// The call site passes its own __func__ and __LINE__, since used in here they would name this
// helper.
int RunLogged(const char* command, const char* caller, int line) {
  const int result = rl_system_ex(command, 5, 1);
  rl_log_info("%s %d:nRet=%d", caller, line, result);
  return result;
}

}  // namespace

extern "C" {

int hwkit_app_to_factory_v3s(void) {
  return rl_system_ex("touch /data/app_factory", 5, 1) == 0 ? 0 : -1;
}

int hwkit_app_to_factory(void) {
  return hwkit_app_to_factory_v3s();
}

int hwkit_config_to_factory_v3s(void) {
  // In the steps below the command stands before `&& ok`, so each one runs even after an earlier
  // failure, while a single failure still makes the result -1.
  bool ok = RunLogged("touch /data/config_to_factory;sync", __func__, __LINE__) == 0;
  ok = RunLogged("touch /data/config_factory;sync", __func__, __LINE__) == 0 && ok;
  // A missing boot logo is no failure: the copy is skipped and `ok` keeps its value.
  if (access("/app/resources/bootlogo.fex", F_OK) == 0) {
    ok = RunLogged("cat /app/resources/bootlogo.fex > /dev/mtdblock9", __func__, __LINE__) == 0 &&
         ok;
  }
  ok = RunLogged("touch /data/GuideAssitant;sync", __func__, __LINE__) == 0 && ok;
  return ok ? 0 : -1;
}

int hwkit_config_to_factory(void) {
  return hwkit_config_to_factory_v3s();
}

int hwkit_backup(void) {
  return 0;
}
int hwkit_backup_v3s(void) {
  return 0;
}

}  // extern "C"
