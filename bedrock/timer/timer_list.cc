// The process-wide timer list: a circular doubly linked list through the
// records, anchored in a static sentinel and guarded by one mutex. Every
// function that walks the list first checks that a record handed in by the
// caller is listed, so a stale or foreign record never leads into freed or
// unrelated memory.
#include <climits>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "bedrock/rl_time.h"
#include "bedrock/rl_timer.h"
#include "timer_clock.h"

namespace {

// Linked to itself from the start, so the list is a valid empty list even
// before timer_init.
rl_timer_t g_sentinel = {-1, &g_sentinel, &g_sentinel, 0, 0, nullptr};
std::mutex g_mutex;
bool g_initialised = false;
int g_next_id = 0;

using Lock = std::lock_guard<std::mutex>;

// The helpers below expect g_mutex to be held.

bool IsListed(const rl_timer_t* timer) {
  for (rl_timer_t* t = g_sentinel.next; t != &g_sentinel; t = t->next) {
    if (t == timer) return true;
  }
  return false;
}

rl_timer_t* FindById(int id) {
  for (rl_timer_t* t = g_sentinel.next; t != &g_sentinel; t = t->next) {
    if (t->id == id) return t;
  }
  return nullptr;
}

void Unlink(rl_timer_t* timer) {
  timer->prev->next = timer->next;
  timer->next->prev = timer->prev;
  timer->next = nullptr;
  timer->prev = nullptr;
}

void LinkAtFront(rl_timer_t* timer) {
  timer->prev = &g_sentinel;
  timer->next = g_sentinel.next;
  g_sentinel.next->prev = timer;
  g_sentinel.next = timer;
}

// Ids count up from 0; after INT_MAX they start at 0 again, passing over any
// id that a listed timer still holds.
int TakeNextId() {
  for (;;) {
    int id = g_next_id;
    g_next_id = id == INT_MAX ? 0 : id + 1;
    if (FindById(id) == nullptr) return id;
  }
}

int SetLocked(rl_timer_t* timer) {
  if (IsListed(timer)) Unlink(timer);
  timer->id = TakeNextId();
  LinkAtFront(timer);
  return timer->id;
}

// Removes and frees every listed record that matches.
template <typename Match>
void FreeListed(Match match) {
  rl_timer_t* t = g_sentinel.next;
  while (t != &g_sentinel) {
    rl_timer_t* next = t->next;
    if (match(*t)) {
      Unlink(t);
      free(t);
    }
    t = next;
  }
}

void FreeAll() {
  FreeListed([](const rl_timer_t&) { return true; });
}

// The first record after prev (the sentinel or NULL standing for the front);
// the sentinel when there is none or prev is not listed.
rl_timer_t* After(rl_timer_t* prev) {
  if (prev == nullptr || prev == &g_sentinel) return g_sentinel.next;
  return IsListed(prev) ? prev->next : &g_sentinel;
}

bool IsDue(const rl_timer_t& timer, unsigned int uptime, const bedrock::TimerClock& clock) {
  switch (timer.base) {
    case RL_TIMER_BASE_WALL_CLOCK:
      return timer.expire <= clock.wall_seconds(clock.context);
    case RL_TIMER_BASE_UPTIME:
      return timer.expire <= uptime;
    default:
      return true;
  }
}

unsigned int SystemWallSeconds(void*) {
  return static_cast<unsigned int>(time(nullptr));
}
unsigned int SystemUptimeSeconds(void*) {
  return rl_get_uptime_seconds();
}

}  // namespace

namespace bedrock {

const TimerClock& SystemTimerClock() {
  static const TimerClock clock{SystemWallSeconds, SystemUptimeSeconds, nullptr};
  return clock;
}

rl_timer_t* TakeNextDueTimer(rl_timer_t* prev, const TimerClock& clock) {
  Lock lock(g_mutex);
  if (g_sentinel.next == &g_sentinel) return nullptr;
  unsigned int uptime = clock.uptime_seconds(clock.context);
  for (rl_timer_t* t = After(prev); t != &g_sentinel; t = t->next) {
    if (IsDue(*t, uptime, clock)) {
      Unlink(t);
      return t;
    }
  }
  return nullptr;
}

}  // namespace bedrock

extern "C" {

int timer_init(void) {
  Lock lock(g_mutex);
  if (!g_initialised) {
    FreeAll();
    g_initialised = true;
  }
  return 0;
}

rl_timer_t* create_timer(void) {
  return static_cast<rl_timer_t*>(calloc(1, sizeof(rl_timer_t)));
}

int set_timer(rl_timer_t* timer) {
  if (timer == nullptr) return -1;
  Lock lock(g_mutex);
  return SetLocked(timer);
}

int update_timer(rl_timer_t* timer) {
  if (timer == nullptr) return -1;
  Lock lock(g_mutex);
  if (IsListed(timer)) Unlink(timer);
  rl_timer_callback_t callback = timer->callback;
  FreeListed([callback](const rl_timer_t& t) { return t.callback == callback; });
  return SetLocked(timer);
}

int kill_timer(int id) {
  Lock lock(g_mutex);
  FreeListed([id](const rl_timer_t& t) { return t.id == id; });
  return 0;
}

rl_timer_t* get_timer(int id) {
  Lock lock(g_mutex);
  rl_timer_t* timer = FindById(id);
  if (timer != nullptr) Unlink(timer);
  return timer;
}

int is_timer_in_list(int id) {
  Lock lock(g_mutex);
  return FindById(id) != nullptr ? 1 : 0;
}

rl_timer_t* peek_next_timer(rl_timer_t* prev) {
  Lock lock(g_mutex);
  rl_timer_t* timer = After(prev);
  return timer != &g_sentinel ? timer : nullptr;
}

rl_timer_t* get_next_timer(rl_timer_t* prev) {
  Lock lock(g_mutex);
  rl_timer_t* timer = After(prev);
  if (timer == &g_sentinel) return nullptr;
  Unlink(timer);
  return timer;
}

rl_timer_t* get_next_timeout_timer(rl_timer_t* prev) {
  return bedrock::TakeNextDueTimer(prev, bedrock::SystemTimerClock());
}

int free_timer(rl_timer_t* timer) {
  if (timer == nullptr) return 0;
  {
    Lock lock(g_mutex);
    if (IsListed(timer)) return -1;
  }
  free(timer);
  return 0;
}

rl_timer_t* get_timer_list(void) {
  return &g_sentinel;
}

int is_timer_list_empty(void) {
  Lock lock(g_mutex);
  return g_sentinel.next == &g_sentinel ? 1 : 0;
}

int timer_list_destroy(void) {
  Lock lock(g_mutex);
  FreeAll();
  g_initialised = false;
  return 0;
}

}  // extern "C"
