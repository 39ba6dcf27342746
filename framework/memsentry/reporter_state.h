// The reporter's private state and the operations the record's slots hold.
#ifndef FRAMEWORK_MEMSENTRY_REPORTER_STATE_H_
#define FRAMEWORK_MEMSENTRY_REPORTER_STATE_H_

#include <cstdint>

#include "bedrock/rl_sync.h"
#include "bedrock/rl_sysinfo.h"
#include "rlmemsentry.h"

struct rlmemsentry_state {
  int pid;     // whose memory is read: the main thread's kernel thread id
  int ipc_id;  // the program's bus id, param1 of the memory record
  uint32_t counters[RLMEMSENTRY_TIMERS];
  rl_mutex_t* mutex;  // guards everything above
};

namespace memsentry {

// Puts the eight operations into the record's slots.
void FillSlots(rlmemsentry_t* reporter);

struct MemoryReading {
  unsigned long resident_kib;
  rl_alloc_info_t alloc;
};

// Reads the registered process's memory under the reporter's lock.
MemoryReading ReadMemory(rlmemsentry_state* state);

// Writes the memory line with the calling thread's name.
void WriteMemoryLine(rlmemsentry_t* reporter, const char* text, const char* function, int line);

}  // namespace memsentry

#endif  // FRAMEWORK_MEMSENTRY_REPORTER_STATE_H_
