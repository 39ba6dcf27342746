/* The timer list: one process-wide list of one-shot timers with second
 * resolution, on the wall clock or on the uptime.
 *
 * The library keeps the list and answers which timer is due; it runs no thread
 * and calls no callback. The owning program polls get_next_timeout_timer(NULL),
 * calls the callback of the timer it gets outside every list function, and
 * frees the record with free_timer. A callback may call any timer function.
 *
 * The list runs from the most recently set timer to the oldest. Every function
 * is atomic with respect to the others, from any thread. A record belongs to
 * the caller after create_timer and after get_timer, get_next_timer or
 * get_next_timeout_timer has returned it, and to the list after set_timer or
 * update_timer; kill_timer, update_timer and timer_list_destroy free the
 * records they remove, so every record set must come from create_timer. A pointer to a listed
 * record (peek_next_timer, get_timer_list) stays valid only until some thread removes that record.
 */
#ifndef BEDROCK_RL_TIMER_H_
#define BEDROCK_RL_TIMER_H_

#include "rl_export.h"

RL_BEGIN_DECLS

typedef struct rl_timer rl_timer_t;

/* Called by the owner's loop with the due record; the result is the
 * callback's own. */
typedef int (*rl_timer_callback_t)(rl_timer_t* timer);

/* Time bases: seconds since the epoch as time() gives them, or whole seconds
 * of uptime as rl_get_uptime_seconds gives them. A record of any other base is
 * due at once. */
enum { RL_TIMER_BASE_WALL_CLOCK = 0, RL_TIMER_BASE_UPTIME = 1 };

struct rl_timer {
  int id;              /* given by set_timer / update_timer */
  rl_timer_t* next;    /* managed by the list */
  rl_timer_t* prev;    /* managed by the list */
  unsigned int expire; /* due when expire <= the current value of the base */
  int base;
  rl_timer_callback_t callback;
};

/* Makes the list ready; nothing when it already is. Records still listed from
 * before (timers set before the first call) are freed. 0. */
RL_EXPORT int timer_init(void);

/* A zeroed record, or NULL when out of memory. */
RL_EXPORT rl_timer_t* create_timer(void);

/* Gives the record the next id (ids count up from 0 and are not reused while
 * a timer holds them) and links it in at the front; returns the id. A record
 * that is already listed moves to the front with its new id. -1 for NULL. */
RL_EXPORT int set_timer(rl_timer_t* timer);

/* Removes and frees every other listed record with the same callback, then
 * does what set_timer does. -1 for NULL. */
RL_EXPORT int update_timer(rl_timer_t* timer);

/* Removes and frees every listed record with this id; 0, also when none. */
RL_EXPORT int kill_timer(int id);

/* Unlinks the first record with this id and hands it to the caller; NULL when
 * none. */
RL_EXPORT rl_timer_t* get_timer(int id);

/* 1 when a listed record has this id, else 0. */
RL_EXPORT int is_timer_in_list(int id);

/* The record after prev in list order (the first one for prev NULL), left in
 * the list; NULL at the end, on an empty list or when prev is not listed. */
RL_EXPORT rl_timer_t* peek_next_timer(rl_timer_t* prev);

/* As peek_next_timer, but the record is unlinked and handed to the caller. */
RL_EXPORT rl_timer_t* get_next_timer(rl_timer_t* prev);

/* The first due record after prev in list order (from the front for prev
 * NULL), unlinked and handed to the caller; NULL when none is due or prev is
 * not listed. When the uptime cannot be read every uptime timer is due. */
RL_EXPORT rl_timer_t* get_next_timeout_timer(rl_timer_t* prev);

/* Frees a record the caller owns; 0 (also for NULL). A record that is listed
 * belongs to the list and is left alone: -1. */
RL_EXPORT int free_timer(rl_timer_t* timer);

/* The list's sentinel: its next field is the newest record, its prev field
 * the oldest; the list is empty when both point back at it. */
RL_EXPORT rl_timer_t* get_timer_list(void);

/* 1 when no record is listed, else 0. */
RL_EXPORT int is_timer_list_empty(void);

/* Frees every listed record and marks the list not ready, so that timer_init
 * starts it over; ids go on counting. 0. */
RL_EXPORT int timer_list_destroy(void);

RL_END_DECLS

#endif /* BEDROCK_RL_TIMER_H_ */
