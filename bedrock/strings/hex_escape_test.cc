/*
 * Runs the escape decoder over a table of texts and output sizes, checking the decoded text and
 * that nothing is written past the given size. Refused arguments are tested apart.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bedrock/rl_string.h"

namespace {

struct EscapeCase {
  std::string src;
  // The size passed to the decoder, terminator included; it may not exceed the 32 bytes of the
  // test's buffer.
  int size;
  std::string expected;
};

class StohexTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(StohexTest, DecodesOnlyCompleteEscapes) {
  const EscapeCase& c = GetParam();
  char dst[32];
  memset(dst, '#', sizeof dst);
  ASSERT_EQ(rl_stohex(c.src.c_str(), dst, c.size), dst);
  // Reads up to the first zero byte, so a case that decodes to an embedded zero could not be
  // compared this way.
  EXPECT_EQ(std::string(dst), c.expected);
  for (int i = c.size; i < static_cast<int>(sizeof dst); ++i) {
    ASSERT_EQ(dst[i], '#') << "written past size at " << i;
  }
}

// In a source, "\\x41" is four characters to decode; in an expected text, "\xC3" is already one
// byte. Size counts decoded bytes: size 3 takes in eight source characters and gives "AB".
INSTANTIATE_TEST_SUITE_P(
    Cases, StohexTest,
    ::testing::Values(EscapeCase{"caf\\xC3\\xA9", 32, "caf\xC3\xA9"},
                      EscapeCase{"\\x41\\x62", 32, "Ab"}, EscapeCase{"\\x4a\\x4A", 32, "JJ"},
                      // Anything short of backslash, 'x', two digits is copied.
                      EscapeCase{"a\\b\\n", 32, "a\\b\\n"}, EscapeCase{"\\xG1", 32, "\\xG1"},
                      EscapeCase{"\\X41", 32, "\\X41"}, EscapeCase{"\\x4", 32, "\\x4"},
                      EscapeCase{"end\\", 32, "end\\"}, EscapeCase{"end\\x", 32, "end\\x"},
                      // Stops when size-1 bytes stand.
                      EscapeCase{"abcdef", 4, "abc"}, EscapeCase{"\\x41\\x42\\x43", 3, "AB"},
                      EscapeCase{"abc", 1, ""}, EscapeCase{"", 8, ""}));

TEST(StohexArgumentsTest, NullArgumentsAndSizeBelowOneGiveNull) {
  char dst[4] = "xyz";
  EXPECT_EQ(rl_stohex(nullptr, dst, 4), nullptr);
  EXPECT_EQ(rl_stohex("a", nullptr, 4), nullptr);
  EXPECT_EQ(rl_stohex("a", dst, 0), nullptr);
  EXPECT_EQ(rl_stohex("a", dst, -1), nullptr);
  // The old text is still there, so the refused calls wrote nothing, not even a terminator.
  EXPECT_STREQ(dst, "xyz");
}

}  // namespace
