/*
 * Sends one request to the jig's device per call. JigSet and JigGet build the same argument and
 * differ in the request code; the answer to a get comes back in the value byte of that argument. A
 * device that did not open and a negative result both count as failure.
 */
#include "factory_jig.h"

#include <cstring>

#include "board/board_io.h"
#include "board/board_requests.h"
#include "logsink.h"

namespace hwkit {
namespace {

JigArg ArgFor(uint8_t command, uint8_t value) {
  JigArg arg;
  // Clears the reserved bytes too, so that no leftover stack contents go out with the request.
  memset(&arg, 0, sizeof arg);
  arg.word = 3;
  arg.command = command;
  arg.value = value;
  return arg;
}

}  // namespace

bool JigSet(uint8_t command, uint8_t value) {
  JigArg arg = ArgFor(command, value);
  const DeviceResult result = DeviceRequest(kFactoryJig, kJigSet, &arg, sizeof arg);
  if (!result.opened || result.rc < 0) {
    rl_log_err("%s set 0x%02x failed", kFactoryJig, command);
    return false;
  }
  return true;
}

std::optional<uint8_t> JigGet(uint8_t command) {
  JigArg arg = ArgFor(command, 0);
  const DeviceResult result = DeviceRequest(kFactoryJig, kJigGet, &arg, sizeof arg);
  if (!result.opened || result.rc < 0) {
    rl_log_err("%s get 0x%02x failed", kFactoryJig, command);
    return std::nullopt;
  }
  return arg.value;
}

}  // namespace hwkit
