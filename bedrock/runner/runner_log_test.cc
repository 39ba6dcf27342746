// The log lines of the runners and the checks, read from the unit's log.
#include <string>

#include <gtest/gtest.h>

#include "bedrock/rl_cmd_check.h"
#include "bedrock/rl_system.h"
#include "logsink.h"
#include "unit_process.h"

namespace {

using unittest::SyslogWatch;

// Sends the runners' and checks' messages through the unit's log and looks for their exact text.
// One log set-up serves the whole suite, while each test has its own watch.
class RunnerLogTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rl_log_init("runnertest", RL_LOG_DEBUG); }
  SyslogWatch log_;
};

// One retry means two attempts. The logged counter starts at -1 and reaches 0, so two lines
// contain "retry".
TEST_F(RunnerLogTest, EachTimeOutIsLoggedWithItsAttemptCounter) {
  EXPECT_EQ(rl_system_ex("sleep 10", 1, 1), -1);
  EXPECT_TRUE(log_.WaitForLine("rl_system_ex:sleep 10 retry -1 times..."));
  EXPECT_TRUE(log_.WaitForLine("rl_system_ex:sleep 10 retry 0 times..."));
  EXPECT_EQ(log_.LinesWith("retry").size(), 2u);
  // The argv form names only the program: its arguments may be secrets.
  const char* argv[] = {"sleep", "10", nullptr};
  EXPECT_EQ(rl_system_argv_100ms_ex(argv, 2, 0), -1);
  EXPECT_TRUE(log_.WaitForLine("rl_system_argv_100ms_ex:sleep retry -1 times..."));
  // The argv line reads "sleep retry", so it does not match "sleep 10 retry" and the count stays
  // at 2.
  EXPECT_TRUE(log_.LinesWith("sleep 10 retry").size() == 2u);  // only the shell form's
}

TEST_F(RunnerLogTest, TenthsRunnerLogsANullCommand) {
  EXPECT_EQ(rl_system_100ms_ex(nullptr, 5, 0), -1);
  EXPECT_TRUE(log_.WaitForLine("rl_system_100ms_ex:371 cmdStr(NULL)"));
  EXPECT_EQ(rl_system_ex(nullptr, 5, 0), -1);
  EXPECT_EQ(rl_system_100ms_ex("exit 3", 5, 0), 3);
  // A marker line. Once it has arrived, the lines logged before it can be counted without more
  // waiting.
  rl_log_err("runner log test end");
  ASSERT_TRUE(log_.WaitForLine("runner log test end"));
  EXPECT_EQ(log_.LinesWith("cmdStr(NULL)").size(), 1u) << "the seconds runner logs nothing";
}

TEST_F(RunnerLogTest, ChecksLogWhatTheyRefuse) {
  EXPECT_EQ(rl_check_cmd_illegal("ls;reboot"), 1);
  EXPECT_TRUE(log_.WaitForLine("bedrock-rl_check_cmd_illegal-359:cmd(ls;reboot) is illegal"));
  EXPECT_EQ(rl_check_arg_illegal("a b"), 1);
  // 0x20 is the space in "a b", at index 1 counted from 0.
  EXPECT_TRUE(log_.WaitForLine("rl_check_arg_illegal: byte 0x20 at 1 refused"));
}

}  // namespace
