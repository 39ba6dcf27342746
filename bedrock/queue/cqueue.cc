// The circular queue: slots + 1 record buffers allocated at creation, head
// and tail advancing modulo the slot count under the queue's lock.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "bedrock/rl_cqueue.h"
#include "handle_lock.h"

namespace {

using bedrock::HandleLock;

int Count(const rl_cqueue_t& q) {
  return (q.tail + q.slots - q.head) % q.slots;
}
bool IsEmpty(const rl_cqueue_t& q) {
  return q.head == q.tail;
}
bool IsFull(const rl_cqueue_t& q) {
  return (q.tail + 1) % q.slots == q.head;
}
int Next(const rl_cqueue_t& q, int index) {
  return (index + 1) % q.slots;
}

void FreeQueue(rl_cqueue_t* q) {
  if (q->elements != nullptr) {
    for (int i = 0; i < q->slots; ++i) free(q->elements[i]);
  }
  free(q->elements);
  if (q->lock != nullptr) rl_mutex_destory(q->lock);
  free(q);
}

// Copies the head record out; false when the queue is empty.
bool CopyHead(const rl_cqueue_t& q, void* out) {
  if (IsEmpty(q)) return false;
  memcpy(out, q.elements[q.head], static_cast<size_t>(q.element_size));
  return true;
}

}  // namespace

extern "C" {

rl_cqueue_t* rl_cqueue_create_fixed_size(int capacity, int element_size) {
  if (capacity < 1 || capacity == INT_MAX || element_size < 1) return nullptr;
  auto* q = static_cast<rl_cqueue_t*>(calloc(1, sizeof(rl_cqueue_t)));
  if (q == nullptr) return nullptr;
  q->slots = capacity + 1;
  q->element_size = element_size;
  q->elements = static_cast<void**>(calloc(static_cast<size_t>(q->slots), sizeof(void*)));
  q->lock = rl_mutex_create();
  if (q->elements == nullptr || q->lock == nullptr) {
    FreeQueue(q);
    return nullptr;
  }
  for (int i = 0; i < q->slots; ++i) {
    q->elements[i] = malloc(static_cast<size_t>(element_size));
    if (q->elements[i] == nullptr) {
      FreeQueue(q);
      return nullptr;
    }
  }
  return q;
}

int rl_cqueue_element_insert_clone(rl_cqueue_t* q, const void* record) {
  if (q == nullptr || record == nullptr) return -1;
  HandleLock lock(q->lock);
  if (IsFull(*q)) return -1;
  memcpy(q->elements[q->tail], record, static_cast<size_t>(q->element_size));
  q->tail = Next(*q, q->tail);
  return 0;
}

int rl_cqueue_head(rl_cqueue_t* q, void* out) {
  if (q == nullptr || out == nullptr) return -1;
  HandleLock lock(q->lock);
  return CopyHead(*q, out) ? 0 : -1;
}

int rl_cqueue_head_and_del(rl_cqueue_t* q, void* out) {
  if (q == nullptr || out == nullptr) return -1;
  HandleLock lock(q->lock);
  if (!CopyHead(*q, out)) return -1;
  q->head = Next(*q, q->head);
  return 0;
}

int rl_cqueue_element_delete(rl_cqueue_t* q) {
  if (q == nullptr) return 0;
  HandleLock lock(q->lock);
  if (!IsEmpty(*q)) q->head = Next(*q, q->head);
  return 0;
}

void rl_cqueue_reset(rl_cqueue_t* q) {
  if (q == nullptr) return;
  HandleLock lock(q->lock);
  q->head = 0;
  q->tail = 0;
}

int rl_cqueue_count(rl_cqueue_t* q) {
  if (q == nullptr) return 0;
  HandleLock lock(q->lock);
  return Count(*q);
}

int rl_cqueue_is_empty(rl_cqueue_t* q) {
  if (q == nullptr) return 1;
  HandleLock lock(q->lock);
  return IsEmpty(*q) ? 1 : 0;
}

int rl_cqueue_is_full(rl_cqueue_t* q) {
  if (q == nullptr) return 0;
  HandleLock lock(q->lock);
  return IsFull(*q) ? 1 : 0;
}

void rl_cqueue_destroy(rl_cqueue_t* q) {
  if (q != nullptr) FreeQueue(q);
}

}  // extern "C"
