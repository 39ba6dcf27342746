/*
 * Checks the search functions and the two number conversions that accept null. Results of the
 * string searches are compared as pointers, so a match must lie at the right place in the caller's
 * own text, not merely have the right content. The byte search returns an offset instead, and its
 * cases vary the length and the pattern over one fixed buffer.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "bedrock/rl_string.h"

namespace {

// Searches answer null with null, while the conversions answer it with zero.
TEST(StringSearchTest, NullSafeWrappersGiveTheirFailureValue) {
  EXPECT_EQ(rl_strstr(nullptr, "a"), nullptr);
  EXPECT_EQ(rl_strstr("abc", nullptr), nullptr);
  EXPECT_EQ(rl_strchr(nullptr, 'a'), nullptr);
  EXPECT_EQ(rl_strrchr(nullptr, 'a'), nullptr);
  EXPECT_EQ(rl_atoi(nullptr), 0);
  EXPECT_EQ(rl_atof(nullptr), 0.0);
  EXPECT_EQ(rl_strcasestr(nullptr, "a"), nullptr);
  EXPECT_EQ(rl_strcasestr("abc", nullptr), nullptr);
}

TEST(StringSearchTest, WrappersFindWhatTheCLibraryFinds) {
  const char* text = "a/b/c";
  EXPECT_EQ(rl_strstr(text, "/c"), text + 3);
  EXPECT_EQ(rl_strchr(text, '/'), text + 1);
  EXPECT_EQ(rl_strrchr(text, '/'), text + 3);
  EXPECT_EQ(rl_strchr(text, '/' | 0x100), text + 1) << "only the low byte counts";
  // Conversion stops at the first character that can't belong to the number.
  EXPECT_EQ(rl_atoi("42x"), 42);
  EXPECT_DOUBLE_EQ(rl_atof("-1.5"), -1.5);
}

// "CAB" matches "abcABC" at offset 2, across the change from lower to upper case. An empty needle
// matches at 0.
TEST(StringSearchTest, CaseInsensitiveSearch) {
  struct {
    const char* haystack;
    const char* needle;
    int offset;  // -1: not found
  } cases[] = {
      {"Content-Type: text", "content-type", 0},
      {"abcABC", "CAB", 2},
      {"abc", "", 0},
      {"", "", 0},
      {"", "a", -1},
      {"abc", "abcd", -1},
      {"xxAb", "aB", 2},
      {"abab", "BAC", -1},
  };
  for (const auto& c : cases) {
    const char* found = rl_strcasestr(c.haystack, c.needle);
    // The sign is tested first because -1 is a marker and must not be added to the haystack
    // pointer.
    if (c.offset < 0) {
      EXPECT_EQ(found, nullptr) << c.haystack << " / " << c.needle;
    } else {
      EXPECT_EQ(found, c.haystack + c.offset) << c.haystack << " / " << c.needle;
    }
  }
}

TEST(StringSearchTest, MemrstrGivesOffsetOfLastOccurrence) {
  // The array has no terminator and holds a zero byte inside, so len alone says where it ends.
  const char buf[] = {'a', 'b', '\0', 'a', 'b', 'x'};
  struct {
    int len;
    const char* pattern;
    int plen;
    int offset;
  } cases[] = {
      {6, "ab", 2, 3},    // the last of two, across a zero byte
      {4, "ab", 2, 0},    // only the first lies inside len
      {2, "ab", 2, 0},    // len equal to plen
      {6, "x", 1, 5},     // at the very end
      {6, "b\0a", 3, 1},  // a pattern holding a zero byte
      {6, "ba", 2, -1},   // not found
      {1, "ab", 2, -1},   // len < plen
      {6, "ab", 0, -1},   // empty pattern
      {-1, "ab", 2, -1},  // negative length
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rl_memrstr(buf, c.len, c.pattern, c.plen), c.offset)
        << "len " << c.len << " plen " << c.plen;
  }
  EXPECT_EQ(rl_memrstr(nullptr, 6, "ab", 2), -1);
  EXPECT_EQ(rl_memrstr(buf, 6, nullptr, 2), -1);
}

}  // namespace
