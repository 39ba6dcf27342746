/* Memory reporter: writes the process's resident memory into the log at
 * chosen points and answers memory queries from the bus with a 16-byte
 * record. One reporter per process, found with rlmemsentry_get; the daemon
 * frame calls its operations through the slots below.
 *
 * Every operation does nothing when the reporter is NULL. Any thread may call
 * any operation. */
#ifndef RLMEMSENTRY_H_
#define RLMEMSENTRY_H_

#include "rl_export.h"

RL_BEGIN_DECLS

/* Loop counters: indexes 0 .. RLMEMSENTRY_TIMERS - 1. */
#define RLMEMSENTRY_TIMERS 10
/* A counter writes the memory line on every this many turns. */
#define RLMEMSENTRY_TIMER_TURNS 15
/* The memory record goes to this bus id as this message, with 16 bytes. */
#define RLMEMSENTRY_COLLECTOR_ID 221
#define RLMEMSENTRY_MSG_MEMORY 0x420003
#define RLMEMSENTRY_RECORD_SIZE 16

typedef struct rlmemsentry rlmemsentry_t;
/* Ids, loop counters and their lock; private to the library. */
typedef struct rlmemsentry_state rlmemsentry_state_t;

/* The memory line, logged at error level:
 * "<thread name>,<function>:<line>,<text>,rss:<KiB>(KB),malloc:[total]:<n>,[used]:<n>,[free]:<n>"
 */
struct rlmemsentry {
  /* Stores the process id (the main thread's kernel thread id) and the
   * program's bus id, switches reporting on when the system watcher runs on
   * the test bench, then writes the line "process start". */
  void (*rlmemsentry_init)(rlmemsentry_t* self, int pid, int ipc_id);
  /* Sets the enabled level (0 switches the conditional lines off). */
  void (*set_loglevel)(rlmemsentry_t* self, int level);
  /* Writes the line whatever the enabled level. */
  void (*print_memory_level0)(rlmemsentry_t* self, const char* text, const char* function,
                              int line);
  /* When enabled: the line with an empty text. */
  void (*print_memory)(rlmemsentry_t* self, const char* function, int line);
  /* When enabled: the line with text. */
  void (*print_memory_pre)(rlmemsentry_t* self, const char* text, const char* function, int line);
  /* When enabled: the line with the text "msgid:0x<id>". */
  void (*print_memory_msgid)(rlmemsentry_t* self, int msgid, const char* function, int line);
  /* When enabled: counts one turn of loop `index`; every fifteenth turn
   * writes the line "timer" and starts the count again. An index outside
   * 0..9 is ignored. */
  void (*print_memory_ontimer)(rlmemsentry_t* self, int index, const char* function, int line);
  /* Sends the memory record (allocator total, used, free, resident KiB: four
   * 32-bit words in host order) to the collector, once: 0 when sent, -1 when
   * not (nobody listening, no bus registration, NULL reporter). */
  int (*send_memory)(rlmemsentry_t* self);
  rlmemsentry_state_t* state;
  int level; /* the enabled level; read and written atomically */
};

/* The process's reporter, created on the first call (and on a later call
 * after a failed creation or a release); NULL when creation fails. */
RL_EXPORT rlmemsentry_t* rlmemsentry_get(void);

/* A new reporter with its slots filled, level 0 and zeroed counters; NULL
 * (after logging "rlmemsentry_create malloc failed!") when memory runs out. */
RL_EXPORT rlmemsentry_t* rlmemsentry_create(void);

/* Logs "[pid]:<pid>, process stop" and frees the reporter. Releasing the
 * process's reporter lets rlmemsentry_get create a new one. */
RL_EXPORT void rlmemsentry_release(rlmemsentry_t* reporter);

RL_END_DECLS

#endif /* RLMEMSENTRY_H_ */
