// A clock the tests set by hand, and one turn of an owner's timer loop.
#ifndef BEDROCK_TIMER_TIMER_TEST_SUPPORT_H_
#define BEDROCK_TIMER_TIMER_TEST_SUPPORT_H_

#include "bedrock/rl_timer.h"
#include "timer_clock.h"

namespace bedrock_test {

struct FakeClock {
  unsigned int wall = 0;
  unsigned int uptime = 0;

  bedrock::TimerClock clock() {
    return {[](void* self) { return static_cast<FakeClock*>(self)->wall; },
            [](void* self) { return static_cast<FakeClock*>(self)->uptime; }, this};
  }
};

// What the owner's loop does each turn: take one due timer, call its callback
// outside the list, free the record. False when nothing was due.
inline bool RunOneTurn(const bedrock::TimerClock& clock) {
  rl_timer_t* timer = bedrock::TakeNextDueTimer(nullptr, clock);
  if (timer == nullptr) return false;
  if (timer->callback != nullptr) timer->callback(timer);
  free_timer(timer);
  return true;
}

inline int SetNewTimer(int base, unsigned int expire, rl_timer_callback_t callback = nullptr) {
  rl_timer_t* timer = create_timer();
  if (timer == nullptr) return -1;
  timer->base = base;
  timer->expire = expire;
  timer->callback = callback;
  return set_timer(timer);
}

}  // namespace bedrock_test

#endif  // BEDROCK_TIMER_TIMER_TEST_SUPPORT_H_
