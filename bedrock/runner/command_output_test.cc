// The first line of a command's output.
#include <signal.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "bedrock/rl_system.h"

namespace {

// Runs real commands through rl_popen and rl_popen_argv and compares the text left in the buffer.
// The call returns 0 once a child was started, even when its program cannot be found; -1 is for
// bad arguments and failed set-up.
struct OutputCase {
  const char* command;
  int size;
  const char* expected;
};

std::string FirstLine(const char* command, int size) {
  char buf[256];
  // The filler is printable and not zero, so a missing terminator would show up as trailing Z
  // characters.
  std::memset(buf, 'Z', sizeof buf);
  EXPECT_EQ(rl_popen(command, buf, size), 0) << command;
  return std::string(buf, strnlen(buf, sizeof buf));
}

TEST(PopenTest, KeepsThePrintableStartOfTheOutput) {
  const OutputCase cases[] = {
      {"printf 'one\\ntwo\\n'", 128, "one"},
      {"true", 128, ""},
      {"printf 'abcdef'", 4, "abc"},
      {"printf 'abc'", 1, ""},
      {"printf 'ab\\tcd'", 128, "ab"},
      {"printf 'x\\001y'", 128, "x"},
      {"printf 'caf\\303\\251'", 128, "caf"},
      {"printf 'a'; sleep 0.1; printf 'b\\n'", 128, "ab"},
      {"/nonexistent/program 2>/dev/null", 128, ""},
  };
  // One byte of the size goes to the terminator: size 4 keeps "abc" of "abcdef", and size 1 keeps
  // nothing.
  for (const OutputCase& c : cases) {
    EXPECT_EQ(FirstLine(c.command, c.size), c.expected) << c.command;
  }
}

// A command with far more to say than the buffer holds ends once the reader
// is done, even when the program itself ignores SIGPIPE.
TEST(PopenTest, EndlessWriterEndsWhenTheBufferIsFull) {
  sighandler_t saved = signal(SIGPIPE, SIG_IGN);
  // Eleven bytes of "y\ny\n..." are read and cut at the first newline.
  EXPECT_EQ(FirstLine("yes", 12), "y");
  signal(SIGPIPE, saved);
}

TEST(PopenTest, BadArgumentsFail) {
  char buf[8];
  EXPECT_EQ(rl_popen(nullptr, buf, sizeof buf), -1);
  EXPECT_EQ(rl_popen("true", nullptr, 8), -1);
  EXPECT_EQ(rl_popen("true", buf, 0), -1);
  EXPECT_EQ(rl_popen_argv(nullptr, buf, sizeof buf), -1);
}

TEST(PopenTest, ArgvFormPassesEachArgumentAsItIs) {
  const char* argv[] = {"printf", "%s|%s\n", "a;b $(c)", "`d`", nullptr};
  char buf[64] = {};
  ASSERT_EQ(rl_popen_argv(argv, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "a;b $(c)|`d`");
  const char* missing[] = {"no-such-program-anywhere", nullptr};
  // The failed exec happens in the child, so the caller sees only empty output.
  EXPECT_EQ(rl_popen_argv(missing, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
}

}  // namespace
