/*
 * Runs tables of numbers through the plain and the padded conversion and compares the returned
 * length and the text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "bedrock/rl_string.h"

namespace {

TEST(NumberTextTest, Utoa) {
  struct {
    unsigned int value;
    const char* text;
  } cases[] = {{0, "0"}, {7, "7"}, {1234567890u, "1234567890"}, {4294967295u, "4294967295"}};
  for (const auto& c : cases) {
    char buf[16];
    EXPECT_EQ(rl_utoa(c.value, buf), static_cast<int>(strlen(c.text)));
    EXPECT_STREQ(buf, c.text);
  }
  EXPECT_EQ(rl_utoa(1, nullptr), -1);
}

// The width is a minimum: 42 at width 5 gets three spaces, while widths 0 and -4 add nothing to
// "5".
TEST(NumberTextTest, UtoaPadPutsFillOnTheLeft) {
  struct {
    unsigned int value;
    int width;
    char fill;
    const char* text;
  } cases[] = {
      {7, 3, '0', "007"}, {42, 5, ' ', "   42"},
      {0, 2, '0', "00"},  {12345, 3, '0', "12345"},  // not cut
      {5, 0, '*', "5"},   {5, -4, '*', "5"},
  };
  for (const auto& c : cases) {
    // The longest text here has ten digits, so the terminator fits too.
    char buf[16];
    EXPECT_EQ(rl_utoa_pad(c.value, buf, c.width, c.fill), static_cast<int>(strlen(c.text)));
    EXPECT_STREQ(buf, c.text);
  }
  EXPECT_EQ(rl_utoa_pad(1, nullptr, 3, '0'), -1);
}

}  // namespace
