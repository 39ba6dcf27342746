// The environment store's operations, each under the environment lock.
#ifndef HWKIT_ENV_ENV_STORE_H_
#define HWKIT_ENV_ENV_STORE_H_

#include "hwkit/hwkit_env.h"

namespace hwkit::env {

int GetValue(const char* name, char* buffer, int size);
int SetValue(const char* name, const char* value);
int WriteBatch(const hwkit_env_entry_t* entries, int count);
int GetRfKeyIds(const char* prefix, char (*keyids)[HWKIT_RFKEYID_SIZE]);

}  // namespace hwkit::env

#endif  // HWKIT_ENV_ENV_STORE_H_
