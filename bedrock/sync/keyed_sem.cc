// Keyed semaphores: System V sets of one semaphore, used as binary locks
// between processes. No operation uses the undo flag, so a lock held by a
// process that dies stays held until someone unlocks it.
#include <sys/ipc.h>
#include <sys/sem.h>

#include <cerrno>

#include "bedrock/rl_keyed_sem.h"

namespace {

constexpr int kPermissions = 0666;

// The id of the set with this key, -1 (errno ENOENT) when there is none.
int FindSet(int key) {
  return semget(static_cast<key_t>(key), 1, 0);
}

// The id of the set with this key, created with the value 1 when missing.
int FindOrCreateSet(int key) {
  int id = FindSet(key);
  if (id >= 0 || errno != ENOENT) return id;
  if (rl_sem_create(key) < 0) return -1;
  return FindSet(key);
}

int Operate(int id, short change, short flags) {
  struct sembuf operation = {0, change, flags};
  int result;
  do {
    result = semop(id, &operation, 1);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace

extern "C" {

int rl_sem_create(int key) {
  int id = semget(static_cast<key_t>(key), 1, IPC_CREAT | IPC_EXCL | kPermissions);
  if (id < 0) return errno == EEXIST ? 1 : -1;
  if (semctl(id, 0, SETVAL, 1) != 0) {
    // A set left at 0 would keep every locker waiting.
    semctl(id, 0, IPC_RMID);
    return -1;
  }
  return 1;
}

int rl_sem_destory(int key) {
  int id = FindSet(key);
  if (id < 0) return errno == ENOENT ? 1 : -1;
  return semctl(id, 0, IPC_RMID);
}

int rl_sem_lock(int key) {
  int id = FindOrCreateSet(key);
  if (id < 0) return -1;
  return Operate(id, -1, 0) == 0 ? 0 : -1;
}

int rl_sem_trylock(int key) {
  int id = FindOrCreateSet(key);
  if (id < 0) return -1;
  return Operate(id, -1, IPC_NOWAIT) == 0 ? 0 : -1;
}

int rl_sem_unlock(int key) {
  int id = FindSet(key);
  if (id < 0) return -1;
  Operate(id, -1, IPC_NOWAIT);
  return Operate(id, 1, 0) == 0 ? 0 : -1;
}

}  // extern "C"
