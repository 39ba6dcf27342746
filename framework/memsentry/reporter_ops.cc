// The eight operations of the reporter record.
#include <cstdint>
#include <cstdio>

#include "logsink.h"
#include "msgbus.h"
#include "reporter_state.h"
#include "test_bench.h"

namespace memsentry {

namespace {

// A fixed number and not __LINE__, so the start line stays the same when this source is edited.
// The reporter test looks for exactly 160.
constexpr int kInitLine = 160;
constexpr int kMsgidTextSize = 64;

// The level is read and written by any thread.
bool Enabled(const rlmemsentry_t* reporter) {
  // Relaxed order is enough because the level is a plain switch and publishes no other data; the
  // ids and counters have the mutex.
  return __atomic_load_n(&reporter->level, __ATOMIC_RELAXED) != 0;
}

void SetLevel(rlmemsentry_t* reporter, int level) {
  __atomic_store_n(&reporter->level, level, __ATOMIC_RELAXED);
}

void Init(rlmemsentry_t* self, int pid, int ipc_id) {
  if (self == nullptr) return;
  rl_mutex_lock(self->state->mutex);
  self->state->pid = pid;
  self->state->ipc_id = ipc_id;
  // Released before the start line is written, since WriteMemoryLine takes the same mutex. The pid
  // must already be stored by then, because it selects the process whose memory is read.
  rl_mutex_unlock(self->state->mutex);
  // Off the bench the level is left as it was, not reset to 0. On the bench the log channel is
  // opened before the start line, so that line comes after the switch.
  if (OnTestBench()) {
    SetLevel(self, 1);
    OpenTestBenchLogChannel();
  }
  WriteMemoryLine(self, "process start", "rlmemsentry_init", kInitLine);
}

void SetLoglevel(rlmemsentry_t* self, int level) {
  if (self == nullptr) return;
  SetLevel(self, level);
  // Logged at error level whatever the new level is, so switching off leaves a trace too.
  rl_log_err("set_loglevel at :%d", level);
}

void PrintMemoryLevel0(rlmemsentry_t* self, const char* text, const char* function, int line) {
  if (self == nullptr) return;
  WriteMemoryLine(self, text, function, line);
}

void PrintMemory(rlmemsentry_t* self, const char* function, int line) {
  if (self == nullptr || !Enabled(self)) return;
  WriteMemoryLine(self, "", function, line);
}

void PrintMemoryPre(rlmemsentry_t* self, const char* text, const char* function, int line) {
  if (self == nullptr || !Enabled(self)) return;
  WriteMemoryLine(self, text, function, line);
}

void PrintMemoryMsgid(rlmemsentry_t* self, int msgid, const char* function, int line) {
  if (self == nullptr || !Enabled(self)) return;
  char text[kMsgidTextSize];
  // The text needs at most 17 bytes: 8 for "msgid:0x", 8 hex digits and the zero. 0x420002 gives
  // "msgid:0x420002", and a negative id prints as its unsigned bit pattern.
  snprintf(text, sizeof text, "msgid:0x%x", static_cast<unsigned int>(msgid));
  WriteMemoryLine(self, text, function, line);
}

void PrintMemoryOntimer(rlmemsentry_t* self, int index, const char* function, int line) {
  // Turns made while reporting is off are not counted, and the index is checked before it reaches
  // the array.
  if (self == nullptr || !Enabled(self) || index < 0 || index >= RLMEMSENTRY_TIMERS) return;
  rl_mutex_lock(self->state->mutex);
  uint32_t& counter = self->state->counters[index];
  // Turns 1 to 14 leave the counter at 1 to 14; turn 15 makes due true and the counter goes back
  // to 0. This is decided under the lock, so only one of several threads sharing an index gets the
  // fifteenth turn. The line is written after unlocking because ReadMemory takes the mutex again.
  const bool due = ++counter >= RLMEMSENTRY_TIMER_TURNS;
  if (due) counter = 0;
  rl_mutex_unlock(self->state->mutex);
  if (due) WriteMemoryLine(self, "timer", function, line);
}

int SendMemory(rlmemsentry_t* self) {
  if (self == nullptr) return -1;
  const MemoryReading reading = ReadMemory(self->state);
  // Four 32-bit words, 16 bytes in all, in the order the collector expects. The resident size is
  // narrowed to 32 bits, which holds KiB counts below 4 TiB.
  const uint32_t record[RLMEMSENTRY_RECORD_SIZE / sizeof(uint32_t)] = {
      reading.alloc.total, reading.alloc.used, reading.alloc.free,
      static_cast<uint32_t>(reading.resident_kib)};
  rl_mutex_lock(self->state->mutex);
  const int ipc_id = self->state->ipc_id;
  rl_mutex_unlock(self->state->mutex);
  // Any failure of the bus becomes -1, and there is no second attempt; a caller that wants one has
  // to call again.
  return ipc_send(RLMEMSENTRY_COLLECTOR_ID, RLMEMSENTRY_MSG_MEMORY, ipc_id, 0, record,
                  sizeof record) == 0
             ? 0
             : -1;
}

}  // namespace

// Callers go through the slots without checking them, so an operation added to the record needs
// its line here; calloc would otherwise leave that slot null.
void FillSlots(rlmemsentry_t* reporter) {
  reporter->rlmemsentry_init = Init;
  reporter->set_loglevel = SetLoglevel;
  reporter->print_memory_level0 = PrintMemoryLevel0;
  reporter->print_memory = PrintMemory;
  reporter->print_memory_pre = PrintMemoryPre;
  reporter->print_memory_msgid = PrintMemoryMsgid;
  reporter->print_memory_ontimer = PrintMemoryOntimer;
  reporter->send_memory = SendMemory;
}

}  // namespace memsentry
