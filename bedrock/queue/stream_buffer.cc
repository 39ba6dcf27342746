// The stream buffer: a byte ring whose unread bytes are counted by the valid
// size, so that a full ring (r = w) is never taken for an empty one. A write
// that does not fit beside the unread bytes overwrites the oldest of them and
// moves the read position to the oldest byte that survives.
#include <cstdlib>
#include <cstring>

#include "bedrock/rl_stream_buffer.h"
#include "handle_lock.h"
#include "logsink.h"

namespace {

using bedrock::HandleLock;

// Positions before a write that overran unread data, for the warning.
struct Overrun {
  int r;
  int w;
  unsigned int valid_size;
  int tail_len;
};

void FreeBuffer(stream_buffer_t* sb) {
  if (sb->lock != nullptr) rl_mutex_destory(sb->lock);
  free(sb->data);
  free(sb);
}

void LogOverrun(const stream_buffer_t& sb, const Overrun& before, int n) {
  if (n <= before.tail_len) {
    rl_log_warn(
        "[%s:%d] write stream buffer too fast! type=%d, r=%d, w=%d, vaild_size=%d, put size=%d, "
        "tail_len=%d",
        "stream_buffer_put", 120, sb.type, before.r, before.w, static_cast<int>(before.valid_size),
        n, before.tail_len);
    return;
  }
  rl_log_warn(
      "[%s:%d] write stream buffer too fast! type=%d, r=%d, w=%d, vaild_size=%d, put size=%d, "
      "tail_len=%d more_len=%d",
      "stream_buffer_put", before.w >= before.r ? 163 : 152, sb.type, before.r, before.w,
      static_cast<int>(before.valid_size), n, before.tail_len, n - before.tail_len);
}

}  // namespace

extern "C" {

int stream_buffer_init(stream_buffer_t** out, int type, int capacity) {
  if (out == nullptr || capacity < 1) return -1;
  auto* sb = static_cast<stream_buffer_t*>(calloc(1, sizeof(stream_buffer_t)));
  if (sb == nullptr) return -1;
  sb->data = static_cast<char*>(malloc(static_cast<size_t>(capacity)));
  sb->lock = rl_mutex_create();
  if (sb->data == nullptr || sb->lock == nullptr) {
    FreeBuffer(sb);
    return -1;
  }
  sb->type = type;
  sb->capacity = capacity;
  *out = sb;
  return 0;
}

void stream_buffer_denit(stream_buffer_t* sb) {
  if (sb != nullptr) FreeBuffer(sb);
}

int stream_buffer_reset(stream_buffer_t* sb) {
  if (sb == nullptr) return -1;
  HandleLock lock(sb->lock);
  sb->r = 0;
  sb->w = 0;
  sb->valid_size = 0;
  return 0;
}

int stream_buffer_length(stream_buffer_t* sb) {
  if (sb == nullptr) return 0;
  HandleLock lock(sb->lock);
  return static_cast<int>(sb->valid_size);
}

int stream_buffer_put(stream_buffer_t* sb, const void* src, int n) {
  if (sb == nullptr || src == nullptr || n < 0 || n > sb->capacity) return -1;
  const auto* bytes = static_cast<const char*>(src);
  Overrun before{};
  bool overran = false;
  {
    HandleLock lock(sb->lock);
    int tail_len = sb->capacity - sb->w;
    int new_w;
    if (n <= tail_len) {
      memcpy(sb->data + sb->w, bytes, static_cast<size_t>(n));
      new_w = n == tail_len ? 0 : sb->w + n;
    } else {
      memcpy(sb->data + sb->w, bytes, static_cast<size_t>(tail_len));
      memcpy(sb->data, bytes + tail_len, static_cast<size_t>(n - tail_len));
      new_w = n - tail_len;
    }
    auto capacity = static_cast<unsigned int>(sb->capacity);
    if (sb->valid_size + static_cast<unsigned int>(n) <= capacity) {
      sb->valid_size += static_cast<unsigned int>(n);
    } else {
      before = {sb->r, sb->w, sb->valid_size, tail_len};
      overran = true;
      sb->r = new_w;
      sb->valid_size = capacity;
    }
    sb->w = new_w;
  }
  if (overran) LogOverrun(*sb, before, n);
  return 0;
}

int stream_buffer_get(stream_buffer_t* sb, void* dst, int n) {
  if (sb == nullptr || dst == nullptr || n < 0) return -1;
  auto* bytes = static_cast<char*>(dst);
  unsigned int valid_size;
  {
    HandleLock lock(sb->lock);
    valid_size = sb->valid_size;
    if (valid_size >= static_cast<unsigned int>(n)) {
      int tail = sb->capacity - sb->r;
      if (n < tail) {
        memcpy(bytes, sb->data + sb->r, static_cast<size_t>(n));
        sb->r += n;
      } else {
        memcpy(bytes, sb->data + sb->r, static_cast<size_t>(tail));
        memcpy(bytes + tail, sb->data, static_cast<size_t>(n - tail));
        sb->r = n - tail;
      }
      sb->valid_size -= static_cast<unsigned int>(n);
      return 0;
    }
  }
  rl_log_warn("[%s:%d] type=%d, vaild size =%d, get size=%d!", "stream_buffer_get", 196, sb->type,
              static_cast<int>(valid_size), n);
  return -1;
}

}  // extern "C"
