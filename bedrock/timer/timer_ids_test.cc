// Timer ids from the moment the library is loaded: a process of its own, so
// that no other test has taken ids before.
#include <gtest/gtest.h>

#include "bedrock/rl_timer.h"
#include "timer_test_support.h"

namespace bedrock_test {
namespace {

TEST(TimerIdsTest, CountFromZeroAndGoOnAfterTheListIsDestroyed) {
  ASSERT_EQ(timer_init(), 0);
  EXPECT_EQ(SetNewTimer(RL_TIMER_BASE_UPTIME, 10), 0);
  EXPECT_EQ(SetNewTimer(RL_TIMER_BASE_UPTIME, 10), 1);
  rl_timer_t* timer = create_timer();
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(update_timer(timer), 2);
  EXPECT_EQ(SetNewTimer(RL_TIMER_BASE_UPTIME, 10), 3);

  ASSERT_EQ(timer_list_destroy(), 0);
  EXPECT_EQ(is_timer_list_empty(), 1);
  ASSERT_EQ(timer_init(), 0);
  EXPECT_EQ(SetNewTimer(RL_TIMER_BASE_UPTIME, 10), 4);
  timer_list_destroy();
}

}  // namespace
}  // namespace bedrock_test
