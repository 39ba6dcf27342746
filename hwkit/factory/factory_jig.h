// The factory jig's device: set and get requests with a 20-byte argument.
#ifndef HWKIT_FACTORY_FACTORY_JIG_H_
#define HWKIT_FACTORY_FACTORY_JIG_H_

#include <cstdint>
#include <optional>

namespace hwkit {

struct JigArg {
  int32_t word;  // always 3
  uint8_t command;
  uint8_t value;
  uint8_t reserved[14];
};
static_assert(sizeof(JigArg) == 20, "the jig's requests take 20 bytes");

bool JigSet(uint8_t command, uint8_t value);
// The value byte the jig answers for the command.
std::optional<uint8_t> JigGet(uint8_t command);

}  // namespace hwkit

#endif  // HWKIT_FACTORY_FACTORY_JIG_H_
