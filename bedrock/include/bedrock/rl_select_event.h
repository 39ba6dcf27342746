/* The select-event set: descriptors watched by one select() loop, and what the
 * last poll found for each. A set is not locked: one thread uses it at a time.
 * Descriptors 0..1023 can be used. */
#ifndef BEDROCK_RL_SELECT_EVENT_H_
#define BEDROCK_RL_SELECT_EVENT_H_

#include <sys/select.h>

#include "rl_export.h"

RL_BEGIN_DECLS

/* Event bits of rl_select_event_add and rl_select_event_get_event. */
enum { RL_SELECT_READ = 1, RL_SELECT_WRITE = 2, RL_SELECT_EXCEPT = 4 };

typedef struct rl_select_event {
  int flags;  /* status flags wanted for every added descriptor: O_NONBLOCK */
  int max_fd; /* highest descriptor ever added, -1 when none */
  fd_set read_result;
  fd_set write_result;
  fd_set except_result;
  fd_set read_interest;
  fd_set write_interest;
  fd_set watched; /* every added descriptor, watched for exceptional conditions */
} rl_select_event_t;

/* A zeroed set with these flags and no descriptor; NULL when out of memory. */
RL_EXPORT rl_select_event_t* rl_select_event_init(int flags);
/* -1 for NULL, else 0. */
RL_EXPORT int rl_select_event_free(rl_select_event_t* set);
/* Forgets every descriptor and stores new flags; -1 for NULL, else 0. */
RL_EXPORT int select_fdevents_reset(rl_select_event_t* set, int flags);

/* Watches fd for reading (bit RL_SELECT_READ of events), for writing
 * (RL_SELECT_WRITE) and always for exceptional conditions; adding fd again
 * replaces its choice. Marks fd close-on-exec and, when the set's flags hold
 * O_NONBLOCK, makes it non-blocking (its other status flags are kept). -1 for
 * NULL, an fd outside 0..1023 or one that is not open (the set is then
 * unchanged), or when making it non-blocking fails; else 0. */
RL_EXPORT int rl_select_event_add(rl_select_event_t* set, int fd, int events);
/* Stops watching fd (the highest descriptor is not lowered); -1 for NULL or an
 * fd outside 0..1023, else 0. */
RL_EXPORT int rl_select_event_del(rl_select_event_t* set, int fd);

/* One select() over the watched descriptors, waiting at most timeout_ms
 * milliseconds (without limit when negative). select()'s result: the number
 * of ready descriptors, 0 on time-out, -1 on error (and for NULL). After a
 * failed poll no descriptor reports an event. */
RL_EXPORT int rl_select_event_poll(rl_select_event_t* set, int timeout_ms);
/* What the last poll found for fd: RL_SELECT_READ, RL_SELECT_WRITE and
 * RL_SELECT_EXCEPT bits; -1 for NULL or an fd outside 0..1023. */
RL_EXPORT int rl_select_event_get_event(const rl_select_event_t* set, int fd);

RL_END_DECLS

#endif /* BEDROCK_RL_SELECT_EVENT_H_ */
