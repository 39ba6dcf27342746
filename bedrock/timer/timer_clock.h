// Where the timer list reads the time, so that tests can drive it.
#ifndef BEDROCK_TIMER_TIMER_CLOCK_H_
#define BEDROCK_TIMER_TIMER_CLOCK_H_

#include "bedrock/rl_timer.h"

namespace bedrock {

// The two time bases of the timers, each read through a function that gets
// the clock's context.
struct TimerClock {
  unsigned int (*wall_seconds)(void* context);    // as time() gives them
  unsigned int (*uptime_seconds)(void* context);  // as rl_get_uptime_seconds
  void* context;
};

// The system's clocks: time() and /proc/uptime.
const TimerClock& SystemTimerClock();

// get_next_timeout_timer with the given clock: the uptime is read once per
// call (when the list is not empty), the wall clock anew for every wall-clock
// timer compared.
rl_timer_t* TakeNextDueTimer(rl_timer_t* prev, const TimerClock& clock);

}  // namespace bedrock

#endif  // BEDROCK_TIMER_TIMER_CLOCK_H_
