/* The stream buffer: a byte ring between a producer and a consumer that never
 * blocks. When the producer runs ahead, the oldest unread bytes are
 * overwritten (with a warning in the log) and the newest capacity bytes stay
 * readable. Every operation but init and denit holds the buffer's lock, copies
 * included. */
#ifndef BEDROCK_RL_STREAM_BUFFER_H_
#define BEDROCK_RL_STREAM_BUFFER_H_

#include "bedrock/rl_sync.h"
#include "rl_export.h"

RL_BEGIN_DECLS

typedef struct stream_buffer {
  int type;                /* the caller's label, shown in log lines */
  int r;                   /* read position, 0 <= r < capacity */
  int w;                   /* write position, 0 <= w < capacity */
  unsigned int valid_size; /* unread bytes, 0..capacity; r = w when 0 or capacity */
  char* data;              /* the ring */
  int capacity;
  rl_mutex_t* lock;
} stream_buffer_t;

/* Allocates an empty buffer of capacity bytes into *out; -1 (nothing leaked,
 * *out untouched) for NULL, a capacity below 1 or when an allocation fails,
 * else 0. */
RL_EXPORT int stream_buffer_init(stream_buffer_t** out, int type, int capacity);
/* Frees the buffer; nothing for NULL. */
RL_EXPORT void stream_buffer_denit(stream_buffer_t* sb);
/* Discards every unread byte; -1 for NULL, else 0. */
RL_EXPORT int stream_buffer_reset(stream_buffer_t* sb);
/* The number of unread bytes; 0 for NULL. */
RL_EXPORT int stream_buffer_length(stream_buffer_t* sb);
/* Writes the n bytes of src; when they do not fit beside the unread bytes,
 * the oldest of those are overwritten. -1 for NULL or n outside
 * 0..capacity, else 0. */
RL_EXPORT int stream_buffer_put(stream_buffer_t* sb, const void* src, int n);
/* Moves the n oldest unread bytes to dst; -1 (nothing read) for NULL, n below
 * 0 or fewer than n unread bytes, else 0. */
RL_EXPORT int stream_buffer_get(stream_buffer_t* sb, void* dst, int n);

RL_END_DECLS

#endif /* BEDROCK_RL_STREAM_BUFFER_H_ */
