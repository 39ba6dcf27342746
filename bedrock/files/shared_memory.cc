// System V shared memory by key.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cerrno>

#include "bedrock/rl_shm.h"

namespace {

// Attaches the System V segment that a key names, creating it first if the caller allows.
// rl_shm_delete only detaches it from this process; the segment and its contents remain.
constexpr int kPermissions = 0666;

}  // namespace

extern "C" {

void* rl_shm_get(int key, size_t size, int create, int* created) {
  if (created != nullptr) *created = 0;
  int id = shmget(static_cast<key_t>(key), 0, 0);
  if (id < 0) {
    if (errno != ENOENT || create == 0) return nullptr;
    // IPC_EXCL lets just one of several racing processes create the segment, so only that one sees
    // *created set to 1.
    id = shmget(static_cast<key_t>(key), size, IPC_CREAT | IPC_EXCL | kPermissions);
    if (id >= 0) {
      if (created != nullptr) *created = 1;
    } else if (errno == EEXIST) {
      // Another process created it meanwhile.
      id = shmget(static_cast<key_t>(key), 0, 0);
    }
    if (id < 0) return nullptr;
  }
  return shmat(id, nullptr, 0);
}

int rl_shm_delete(const void* address) {
  return shmdt(address);
}

}  // extern "C"
