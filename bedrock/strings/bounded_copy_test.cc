#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bedrock/rl_string.h"

namespace {

constexpr char kGuard = '#';
constexpr int kRoom = 16;

// A destination of kRoom bytes filled with guard bytes; a call is given a
// smaller size and must not touch anything past it.
class BoundedCopyTest : public ::testing::Test {
 protected:
  BoundedCopyTest() { memset(buf_, kGuard, sizeof buf_); }

  // True when no byte from offset on was written.
  bool UntouchedFrom(int offset) const {
    for (int i = offset; i < kRoom; ++i) {
      if (buf_[i] != kGuard) return false;
    }
    return true;
  }

  char buf_[kRoom];
};

struct CopyCase {
  int size;
  const char* src;
  const char* expected;
};

TEST_F(BoundedCopyTest, StrcpySKeepsAtMostSizeMinusOneBytes) {
  const CopyCase cases[] = {
      {1, "abc", ""},        // only the terminator
      {4, "abc", "abc"},     // exactly size-1 bytes: copied whole
      {4, "abcdef", "abc"},  // longer: cut silently
      {8, "", ""},
  };
  for (const CopyCase& c : cases) {
    memset(buf_, kGuard, sizeof buf_);
    EXPECT_EQ(rl_strcpy_s(buf_, c.size, c.src), 0) << c.src;
    EXPECT_STREQ(buf_, c.expected) << "size " << c.size;
    EXPECT_TRUE(UntouchedFrom(c.size)) << "size " << c.size;
  }
}

TEST_F(BoundedCopyTest, StrcpySRefusesBadArgumentsWithoutWriting) {
  EXPECT_EQ(rl_strcpy_s(buf_, 0, "abc"), -1);
  EXPECT_EQ(rl_strcpy_s(buf_, -5, "abc"), -1);
  EXPECT_EQ(rl_strcpy_s(buf_, 4, nullptr), -1);
  EXPECT_EQ(rl_strcpy_s(nullptr, 4, "abc"), -1);
  EXPECT_TRUE(UntouchedFrom(0));
}

TEST_F(BoundedCopyTest, StrcatSAppendsWhatFits) {
  struct {
    const char* start;
    int size;
    const char* src;
    const char* expected;
  } cases[] = {
      {"ab", 8, "cd", "abcd"}, {"ab", 5, "cdef", "abcd"},  // cut to the size
      {"abc", 4, "d", "abc"},                              // already full: unchanged
      {"", 1, "x", ""},        {"", 4, "xyz", "xyz"},
  };
  for (const auto& c : cases) {
    memset(buf_, kGuard, sizeof buf_);
    memcpy(buf_, c.start, strlen(c.start) + 1);
    EXPECT_EQ(rl_strcat_s(buf_, c.size, c.src), 0) << c.start << "+" << c.src;
    EXPECT_STREQ(buf_, c.expected) << c.start << "+" << c.src;
    EXPECT_TRUE(UntouchedFrom(c.size)) << c.start << "+" << c.src;
  }
}

TEST_F(BoundedCopyTest, StrcatSLeavesDestinationWithoutTerminatorAlone) {
  // Four guard bytes and no terminator within the size.
  EXPECT_EQ(rl_strcat_s(buf_, 4, "x"), -1);
  EXPECT_TRUE(UntouchedFrom(0));
  EXPECT_EQ(rl_strcat_s(buf_, 0, "x"), -1);
  EXPECT_EQ(rl_strcat_s(buf_, -1, "x"), -1);
  EXPECT_TRUE(UntouchedFrom(0));
  buf_[0] = '\0';
  EXPECT_EQ(rl_strcat_s(buf_, 4, nullptr), -1);
  EXPECT_EQ(rl_strcat_s(nullptr, 4, "x"), -1);
}

TEST_F(BoundedCopyTest, StrleftCopiesTheFirstNBytes) {
  const CopyCase cases[] = {
      {3, "abcdef", "abc"}, {0, "abc", ""}, {5, "ab", "ab"},  // shorter source: whole
  };
  for (const CopyCase& c : cases) {
    memset(buf_, kGuard, sizeof buf_);
    EXPECT_EQ(rl_strleft(buf_, c.src, c.size), buf_);
    EXPECT_STREQ(buf_, c.expected);
    EXPECT_TRUE(UntouchedFrom(c.size + 1)) << "n " << c.size;
  }
  EXPECT_EQ(rl_strleft(buf_, "abc", -1), nullptr);
  EXPECT_EQ(rl_strleft(nullptr, "abc", 1), nullptr);
  EXPECT_EQ(rl_strleft(buf_, nullptr, 1), nullptr);
}

}  // namespace
