// The judging of a ping series, with the single request scripted.
#include "ping_series.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

namespace {

// Both the script and what the step observed. PingStep is a plain function pointer without a
// context argument, so this state has to be reachable through a global.
struct Script {
  std::set<int> unanswered;
  int not_sent = -1;  // seq that cannot be sent, -1 for none
  int calls = 0;
  int last_timeout = 0;
  int last_length = 0;
};

Script g_script;

// Stands in for the real request: -1 with errno set for the seq in not_sent, -2 for those in
// unanswered, 0 for the rest.
int ScriptedStep(rl_ping_record_t*, int timeout, int seq, int length) {
  EXPECT_EQ(seq, g_script.calls) << "requests go out in sequence";
  ++g_script.calls;
  g_script.last_timeout = timeout;
  g_script.last_length = length;
  if (seq == g_script.not_sent) {
    errno = ENETUNREACH;
    return -1;
  }
  return g_script.unanswered.count(seq) != 0 ? -2 : 0;
}

class PingSeriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The script is global, so settings and call counts would otherwise carry over from the
    // previous test.
    g_script = Script();
    memset(&record_, 0, sizeof record_);
    strcpy(record_.target, "10.0.0.2");
    // This text and the best_run of 99 are leftovers that a run must clear; a test would see them
    // if it did not.
    strcpy(record_.result, "stale");
    record_.best_run = 99;
    record_.timeout = 3;
    record_.count = 12;
    record_.allowed_failures = 2;
    record_.abort_failures = 5;
  }

  int Run() { return bedrock::RunPingSeries(&record_, ScriptedStep); }

  rl_ping_record_t record_;
};

TEST_F(PingSeriesTest, AllAnsweredPasses) {
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(g_script.calls, 12);
  EXPECT_EQ(record_.best_run, 12);
  EXPECT_STREQ(record_.result, "");
  EXPECT_EQ(g_script.last_timeout, 3);
  EXPECT_EQ(g_script.last_length, 65508);
}

TEST_F(PingSeriesTest, CountBelowOneSends500) {
  for (int count : {0, -3}) {
    // ScriptedStep expects seq to equal calls, so the count must return to 0 before a second
    // series.
    g_script = Script();
    record_.count = count;
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(g_script.calls, 500);
  }
}

TEST_F(PingSeriesTest, FailuresUpToTheAllowedPass) {
  g_script.unanswered = {3, 7};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(g_script.calls, 12);
  // The two failures split the series into runs of 3 (0..2), 3 (4..6) and 4.
  EXPECT_EQ(record_.best_run, 4);  // 8..11
  EXPECT_STREQ(record_.result, "");
}

TEST_F(PingSeriesTest, MoreFailuresThanAllowedRunToTheEndAndFail) {
  // Three failures exceed the 2 allowed but not the abort limit of 5, so all 12 requests still go
  // out.
  g_script.unanswered = {1, 4, 9};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_script.calls, 12);
  EXPECT_STREQ(record_.result, "1,4,9, recv err!!!");
  EXPECT_EQ(record_.best_run, 4);  // 5..8
}

TEST_F(PingSeriesTest, StopsOnceFailuresPassTheAbortLimit) {
  g_script.unanswered = {0, 1, 2, 5, 6, 8, 10};
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_script.calls, 9);  // the sixth failure is request 8
  EXPECT_STREQ(record_.result, "0,1,2,5,6,8, recv err!!!");

  // The abort limit is never below the allowed failures.
  g_script = Script();
  record_.allowed_failures = 7;
  record_.abort_failures = 0;
  // Seven failures equal the raised limit of 7, so they neither abort the series nor fail it.
  g_script.unanswered = {0, 1, 2, 5, 6, 8, 10};
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(g_script.calls, 12);
}

TEST_F(PingSeriesTest, RequestNotSentEndsTheSeries) {
  g_script.not_sent = 4;
  EXPECT_EQ(Run(), 0);
  // Requests 0 to 4: the one that could not be sent counts as a call too.
  EXPECT_EQ(g_script.calls, 5);
  EXPECT_EQ(std::string(record_.result),
            "index(4):send failed errno(" + std::to_string(ENETUNREACH) + ")");
}

TEST_F(PingSeriesTest, LongFailureListStaysWithinTheResult) {
  record_.count = 500;
  record_.allowed_failures = 10;
  record_.abort_failures = 400;
  // The 250 even numbers would take 945 characters with their commas. They stay below the abort
  // limit of 400, so the series runs to its end.
  for (int seq = 0; seq < 500; seq += 2) g_script.unanswered.insert(seq);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(g_script.calls, 500);
  // strnlen stops at the array's end, so a missing terminator shows up as a failed comparison.
  EXPECT_LT(strnlen(record_.result, sizeof record_.result), sizeof record_.result);
  EXPECT_EQ(std::string(record_.result).rfind("0,2,4,6,", 0), 0u);
  // Whole numbers only, and the words after them.
  const std::string result = record_.result;
  // 13 characters are the comma of the last listed number and the 12 of the suffix.
  EXPECT_EQ(result.substr(result.size() - 13), ", recv err!!!");
}

TEST_F(PingSeriesTest, NullRecordFails) {
  EXPECT_EQ(bedrock::RunPingSeries(nullptr, ScriptedStep), 0);
  EXPECT_EQ(ping(nullptr), 0);
  EXPECT_EQ(g_script.calls, 0);
}

}  // namespace
