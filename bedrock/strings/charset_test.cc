/*
 * Uses iconv as the reference for both conversions: each nonzero byte of the code page, then the
 * basic plane without the surrogates. The remaining tests fix what iconv cannot tell: how the
 * output is cut to the given size, which bits of an element count, and which arguments are
 * refused. Guard values in the buffers show whether a call wrote where it should not.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "bedrock/rl_charset.h"

namespace {

// Converts bytes with the C library's iconv; empty when it refuses them.
std::string Iconv(const char* to, const char* from, const std::string& in) {
  // iconv_open takes the target encoding first, then the source.
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  // Four output bytes for each input byte cover both uses here: one CP1251 byte becomes one 4-byte
  // UTF-32 unit, and UTF-8 is never longer than UTF-32.
  std::string out(in.size() * 4 + 4, '\0');
  char* in_at = const_cast<char*>(in.data());
  size_t in_left = in.size();
  char* out_at = out.data();
  size_t out_left = out.size();
  size_t done = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return {};
  // out_left is the room not used. One CP1251 byte gets 8 bytes of room and leaves 4, so 4 remain.
  out.resize(out.size() - out_left);
  return out;
}

TEST(CharsetTest, Cp1251MatchesTheCodePageForEveryByte) {
  // Starts at 1 because a zero byte ends the source text.
  for (int byte = 1; byte < 256; ++byte) {
    char src[2] = {static_cast<char>(byte), '\0'};
    uint32_t dst[2] = {0xDEAD, 0xDEAD};
    ASSERT_EQ(rl_cp1251_to_unicode(src, 1, dst, 2), dst);
    EXPECT_EQ(dst[1], 0u);
    if (byte == 0x98) {
      EXPECT_EQ(dst[0], 0x2015u) << "undefined in the code page";
      continue;
    }
    // Naming the byte order keeps iconv from putting a byte order mark first, so exactly four
    // bytes come back. The memcpy below reads them as a little-endian host would.
    std::string expected = Iconv("UTF-32LE", "CP1251", std::string(1, static_cast<char>(byte)));
    ASSERT_EQ(expected.size(), 4u) << "iconv has no CP1251 for byte " << byte;
    uint32_t code;
    memcpy(&code, expected.data(), 4);
    EXPECT_EQ(dst[0], code) << "byte 0x" << std::hex << byte;
  }
}

TEST(CharsetTest, Cp1251CyrillicLettersAndLimits) {
  uint32_t dst[4];
  // The bytes map by adding 0x350: 0xC0 gives 0x410 and 0xFF gives 0x44F. The source length is
  // passed as 0 and has no effect; the terminator ends the text.
  rl_cp1251_to_unicode("\xC0\xFF", 0, dst, 4);
  EXPECT_EQ(dst[0], 0x0410u);
  EXPECT_EQ(dst[1], 0x044Fu);
  EXPECT_EQ(dst[2], 0u);

  uint32_t small[3] = {9, 9, 9};
  // The count includes the terminator, so 3 elements hold two characters and the closing 0.
  rl_cp1251_to_unicode("abcd", 0, small, 3);
  EXPECT_EQ(small[0], static_cast<uint32_t>('a'));
  EXPECT_EQ(small[1], static_cast<uint32_t>('b'));
  EXPECT_EQ(small[2], 0u);

  uint32_t one[2] = {9, 9};
  rl_cp1251_to_unicode("abcd", 0, one, 1);
  EXPECT_EQ(one[0], 0u);
  EXPECT_EQ(one[1], 9u);

  EXPECT_EQ(rl_cp1251_to_unicode("a", 0, one, 0), nullptr);
  EXPECT_EQ(rl_cp1251_to_unicode("a", 0, one, -1), nullptr);
  EXPECT_EQ(one[1], 9u);
  EXPECT_EQ(rl_cp1251_to_unicode(nullptr, 0, one, 2), nullptr);
  EXPECT_EQ(rl_cp1251_to_unicode("a", 0, nullptr, 2), nullptr);
}

TEST(CharsetTest, Utf8MatchesIconvForTheWholeBasicPlane) {
  std::vector<uint32_t> codes;
  for (uint32_t code = 1; code <= 0xFFFF; ++code) {
    // Surrogates are left out because iconv refuses them, and one refusal would empty the whole
    // expected string.
    if (code < 0xD800 || code > 0xDFFF) codes.push_back(code);
  }
  std::string expected =
      Iconv("UTF-8", "UTF-32LE",
            std::string(reinterpret_cast<const char*>(codes.data()), codes.size() * 4));
  ASSERT_FALSE(expected.empty());
  // Added after the reference was made, so that iconv does not convert the terminator as text.
  codes.push_back(0);
  std::string dst(expected.size() + 1, '#');
  ASSERT_EQ(rl_unicode_to_utf8(codes.data(), 0, dst.data(), static_cast<int>(dst.size())),
            dst.data());
  // Comparing strings of known length checks the terminator as well.
  EXPECT_EQ(dst, expected + '\0');
}

TEST(CharsetTest, Utf8StopsAtTheFirstSequenceThatDoesNotFit) {
  const uint32_t text[] = {'a', 0x20AC, 'b', 0};  // "a€b", the euro sign 3 bytes
  // Size 4 leaves 3 bytes for text; 'a' takes one and the euro sign no longer fits. 'b' would fit
  // but is not tried, so no character is dropped from the middle. Size 5 holds both exactly.
  struct {
    int size;
    const char* expected;
  } cases[] = {{1, ""},
               {2, "a"},
               {4, "a"},
               {5, "a\xE2\x82\xAC"},
               {6,
                "a\xE2\x82\xAC"
                "b"}};
  for (const auto& c : cases) {
    char dst[8];
    memset(dst, '#', sizeof dst);
    ASSERT_EQ(rl_unicode_to_utf8(text, 0, dst, c.size), dst);
    EXPECT_STREQ(dst, c.expected) << "size " << c.size;
    for (int i = c.size; i < 8; ++i) EXPECT_EQ(dst[i], '#') << "size " << c.size;
  }
}

TEST(CharsetTest, Utf8UsesLowSixteenBits) {
  // 0x10041 counts as 0x41 and 0x1044F as 0x044F, which is D1 8F in UTF-8. 0x10000 counts as 0, so
  // 'z' is not reached.
  const uint32_t text[] = {0x10041, 0x1044F, 0x10000, 'z', 0};
  char dst[8];
  rl_unicode_to_utf8(text, 0, dst, sizeof dst);
  EXPECT_STREQ(dst, "A\xD1\x8F") << "an element whose low 16 bits are 0 ends the text";
}

TEST(CharsetTest, Utf8RefusesBadArguments) {
  const uint32_t text[] = {'a', 0};
  char dst[2] = {'#', '#'};
  EXPECT_EQ(rl_unicode_to_utf8(text, 0, dst, 0), nullptr);
  EXPECT_EQ(rl_unicode_to_utf8(text, 0, dst, -1), nullptr);
  EXPECT_EQ(dst[0], '#');
  EXPECT_EQ(rl_unicode_to_utf8(nullptr, 0, dst, 2), nullptr);
  EXPECT_EQ(rl_unicode_to_utf8(text, 0, nullptr, 2), nullptr);
}

// Both return 0 and leave the output buffers untouched.
TEST(CharsetTest, AnsiConversionsDoNothing) {
  uint32_t wide[2] = {7, 7};
  char narrow[2] = {'#', '#'};
  EXPECT_EQ(rl_ansi_to_unicode("a", 1, wide, 2), 0);
  EXPECT_EQ(rl_unicode_to_ansi(wide, 1, narrow, 2), 0);
  EXPECT_EQ(wide[0], 7u);
  EXPECT_EQ(narrow[0], '#');
}

}  // namespace
