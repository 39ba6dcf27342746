/*
 * Checks rl_url_decode on escapes, control characters, UTF-8 sequences, output limits and bad
 * arguments, mostly through a helper that also watches the byte just past the given size.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bedrock/rl_url.h"

namespace {

// size must stay below 256, so that out[size] is a filler byte inside the buffer.
std::string Decoded(const char* src, int size = 128) {
  char out[256];
  memset(out, 'Z', sizeof out);
  rl_url_decode(src, out, size);
  EXPECT_EQ(out[size], 'Z') << "wrote past the size for " << src;
  return out;
}

TEST(UrlDecodeTest, DecodesEscapesAndPlus) {
  EXPECT_EQ(Decoded("a%2Fb%2fc"), "a/b/c");
  EXPECT_EQ(Decoded("a+b%20c"), "a b c");
  EXPECT_EQ(Decoded("100%25"), "100%");
  // Incomplete or non-hexadecimal escapes stay as they are.
  EXPECT_EQ(Decoded("%zz%4"), "%zz%4");
  EXPECT_EQ(Decoded("%"), "%");
  EXPECT_EQ(Decoded(""), "");
}

TEST(UrlDecodeTest, RemovesControlCharactersKeepsUtf8) {
  EXPECT_EQ(Decoded("a%01b"), "ab");
  EXPECT_EQ(Decoded("line%0d%0Abreak%7F"), "linebreak");
  // The decoded zero byte is removed; left in place, it would end the text after "a".
  EXPECT_EQ(Decoded("a%00b"), "ab");
  // U+4F60 and U+1F600 survive; a lone lead or continuation byte does not.
  EXPECT_EQ(Decoded("%E4%BD%A0%01"), "\xE4\xBD\xA0");
  EXPECT_EQ(Decoded("%F0%9F%98%80"), "\xF0\x9F\x98\x80");
  // E4 announces three bytes but y is no continuation byte, so E4 and BD are dropped one by one.
  EXPECT_EQ(Decoded("x%E4%BDy"), "xy");
  EXPECT_EQ(Decoded("x%BDy"), "xy");
  EXPECT_EQ(Decoded("x%F8%80y"), "xy");
  EXPECT_EQ(Decoded("x%C3"), "x");
}

TEST(UrlDecodeTest, StopsAtTheSize) {
  EXPECT_EQ(Decoded("abcdef", 4), "abc");
  EXPECT_EQ(Decoded("%41%42%43%44", 3), "AB");
  // A sequence cut by the size is removed whole.
  EXPECT_EQ(Decoded("ab%E4%BD%A0", 5), "ab");
  // A size of 1 has room for the terminator only.
  EXPECT_EQ(Decoded("abc", 1), "");
}

TEST(UrlDecodeTest, LongTextWithControlCharactersIsKeptWhole) {
  std::string src = std::string(1500, 'a') + "%01" + std::string(1500, 'b');
  std::string out(4096, 'Z');
  // The 3001 decoded bytes fit in 4096, so only the control character may go missing.
  rl_url_decode(src.c_str(), out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(std::string(out.c_str()), std::string(1500, 'a') + std::string(1500, 'b'));
}

TEST(UrlDecodeTest, BadArguments) {
  char out[4] = "xyz";
  rl_url_decode(nullptr, out, sizeof out);
  EXPECT_STREQ(out, "xyz");
  rl_url_decode("a", out, 0);
  // With size 0 not even a terminator is written.
  EXPECT_STREQ(out, "xyz");
  rl_url_decode("a", nullptr, 4);
}

}  // namespace
