/*
 * Exercises the functions that edit strings in place: trimming, dropping separators, replacing and
 * splitting. Since they write to their input, every case first copies its literal into a writable
 * buffer. The tests check the edited buffer as well as the return value, because callers may go on
 * using either. Replacement cases are parameters of StrReplaceTest, so each one runs with separate
 * buffers and again with a shared one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bedrock/rl_string.h"

namespace {

TEST(StringEditTest, TrimRemovesOnlySpacesAndTabsAtTheEnds) {
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"  a b\t ", "a b"}, {"\t \t", ""},          {"", ""},
      {"abc", "abc"},      {"\nabc\n", "\nabc\n"},  // other white space stays
      {" x", "x"},         {"x\t", "x"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(rl_strtrim(text.data()), text.data());
    // Trimming moves the terminator but not the size stored in the std::string, so the comparison
    // goes through c_str().
    EXPECT_STREQ(text.c_str(), c.expected) << "'" << c.text << "'";
  }
  EXPECT_EQ(rl_strtrim(nullptr), nullptr);
}

TEST(StringEditTest, StrimColonRemovesColonsAndDashes) {
  char mac[] = "00:1A-2b:3C:4d-5E";
  EXPECT_EQ(rl_strim_colon(mac), 0);
  EXPECT_STREQ(mac, "001A2b3C4d5E");
  // An empty string is valid input and gives 0; just null gives -1.
  char none[] = "";
  EXPECT_EQ(rl_strim_colon(none), 0);
  EXPECT_STREQ(none, "");
  EXPECT_EQ(rl_strim_colon(nullptr), -1);
}

struct ReplaceCase {
  const char* text;
  const char* pattern;
  const char* replacement;
  const char* expected;
};

class StrReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

// With separate buffers the source changes as well, because every pass is copied back to it.
TEST_P(StrReplaceTest, IntoSeparateBufferAndInPlace) {
  const ReplaceCase& c = GetParam();
  char str[64];
  char dst[64];
  strcpy(str, c.text);
  EXPECT_EQ(rl_str_replace(dst, str, c.pattern, c.replacement), dst);
  EXPECT_STREQ(dst, c.expected);
  EXPECT_STREQ(str, c.expected);

  // The first call has already edited str, so the text is loaded again before dst and str become
  // the same buffer.
  strcpy(str, c.text);
  EXPECT_EQ(rl_str_replace(str, str, c.pattern, c.replacement), str);
  EXPECT_STREQ(str, c.expected);
}

// In "path//to///x" the first pass shortens the double slash, the second turns the triple one into
// a double, and the third leaves "path/to/x". In "aabb", removing the inner "ab" brings the outer
// letters together, and the next pass removes them.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrReplaceTest,
    ::testing::Values(ReplaceCase{"a-b-c", "-", "+", "a+b+c"},
                      ReplaceCase{"%IP%:%IP%", "%IP%", "10.0.0.1", "10.0.0.1:10.0.0.1"},
                      ReplaceCase{"abc", "x", "y", "abc"}, ReplaceCase{"abc", "abc", "", ""},
                      ReplaceCase{"", "a", "b", ""},
                      // The search starts again at the beginning after each
                      // replacement, so a pair that a removal brings together
                      // is removed too.
                      ReplaceCase{"aabb", "ab", "", ""},
                      ReplaceCase{"path//to///x", "//", "/", "path/to/x"}));

// Replacing "a" with "ba" would leave an "a" to find after every pass. The refusals come before
// the first write, which the last two checks confirm by finding both buffers unchanged.
TEST(StringEditTest, StrReplaceRefusesWhatWouldNeverEnd) {
  char str[16] = "aaa";
  char dst[16] = "untouched";
  EXPECT_EQ(rl_str_replace(dst, str, "a", "ba"), nullptr);
  EXPECT_EQ(rl_str_replace(dst, str, "", "x"), nullptr);
  EXPECT_EQ(rl_str_replace(dst, str, nullptr, "x"), nullptr);
  EXPECT_EQ(rl_str_replace(dst, str, "a", nullptr), nullptr);
  EXPECT_EQ(rl_str_replace(nullptr, str, "a", "b"), nullptr);
  EXPECT_EQ(rl_str_replace(dst, nullptr, "a", "b"), nullptr);
  EXPECT_STREQ(str, "aaa");
  EXPECT_STREQ(dst, "untouched");
}

// The space in " c" survives because it is not among the delimiters, and an empty delimiter set
// gives the whole text as one token.
TEST(StringEditTest, SplitSkipsEmptyTokens) {
  struct {
    const char* text;
    const char* delimiters;
    std::vector<std::string> tokens;
  } cases[] = {
      {"a,b,,c", ",", {"a", "b", "c"}},
      {",,a;b, c;", ",;", {"a", "b", " c"}},
      {"", ",", {}},
      {",,,", ",", {}},
      {"one", ",", {"one"}},
      {"a b", "", {"a b"}},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    char* out[8] = {};
    int count = rl_split(out, text.data(), c.delimiters);
    // A wrong count must end the test here, before the loop indexes past the expected tokens.
    ASSERT_EQ(count, static_cast<int>(c.tokens.size())) << c.text;
    for (int i = 0; i < count; ++i) EXPECT_EQ(out[i], c.tokens[i]) << c.text;
  }
  char text[] = "a";
  char* out[1];
  EXPECT_EQ(rl_split(nullptr, text, ","), -1);
  EXPECT_EQ(rl_split(out, nullptr, ","), -1);
  EXPECT_EQ(rl_split(out, text, nullptr), -1);
}

}  // namespace
