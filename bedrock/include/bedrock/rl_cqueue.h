/* The circular queue: a bounded first-in-first-out queue of fixed-size
 * records copied in and out by value. It never blocks: a full queue refuses a
 * record, an empty one refuses a read. Every operation but create and destroy
 * holds the queue's lock, copies included, so any number of threads may share
 * one queue. */
#ifndef BEDROCK_RL_CQUEUE_H_
#define BEDROCK_RL_CQUEUE_H_

#include "bedrock/rl_sync.h"
#include "rl_export.h"

RL_BEGIN_DECLS

typedef struct rl_cqueue {
  int head;         /* slot of the oldest record, the next one read */
  int tail;         /* slot the next record is written to */
  int slots;        /* capacity + 1: one slot always stays unused */
  int element_size; /* bytes per record */
  void** elements;  /* one buffer of element_size bytes per slot */
  rl_mutex_t* lock;
} rl_cqueue_t;

/* A queue of capacity records of element_size bytes, all memory allocated
 * now; NULL when capacity or element_size is below 1, when capacity + 1 slots
 * cannot be counted in an int, or when an allocation fails (nothing leaks). */
RL_EXPORT rl_cqueue_t* rl_cqueue_create_fixed_size(int capacity, int element_size);

/* Copies element_size bytes of record in at the tail; -1 for NULL or a full
 * queue, else 0. */
RL_EXPORT int rl_cqueue_element_insert_clone(rl_cqueue_t* q, const void* record);
/* Copies the oldest record to out and leaves it queued; -1 (out untouched) for
 * NULL or an empty queue, else 0. */
RL_EXPORT int rl_cqueue_head(rl_cqueue_t* q, void* out);
/* As rl_cqueue_head, then removes the record. */
RL_EXPORT int rl_cqueue_head_and_del(rl_cqueue_t* q, void* out);
/* Removes the oldest record if there is one; 0, also for NULL. */
RL_EXPORT int rl_cqueue_element_delete(rl_cqueue_t* q);
/* Empties the queue; nothing for NULL. */
RL_EXPORT void rl_cqueue_reset(rl_cqueue_t* q);
/* The number of queued records; 0 for NULL. */
RL_EXPORT int rl_cqueue_count(rl_cqueue_t* q);
/* 1 when empty (and for NULL), else 0. */
RL_EXPORT int rl_cqueue_is_empty(rl_cqueue_t* q);
/* 1 when full, else 0 (also for NULL). */
RL_EXPORT int rl_cqueue_is_full(rl_cqueue_t* q);
/* Frees everything; nothing for NULL. No other thread may use the queue any
 * more. */
RL_EXPORT void rl_cqueue_destroy(rl_cqueue_t* q);

RL_END_DECLS

#endif /* BEDROCK_RL_CQUEUE_H_ */
