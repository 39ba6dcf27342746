/* Compiled as C: the environment store's header and its batch record. */
#include "hwkit/hwkit_env.h"

int hwkit_env_header_compiles_as_c(void);

int hwkit_env_header_compiles_as_c(void) {
  hwkit_env_entry_t entry = {"HWA_0", "0C:11:05:00:00:01"};
  return sizeof entry == 130 && entry.value[0] == '0' ? 0 : 1;
}
