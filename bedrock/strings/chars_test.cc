/*
 * Compares the character functions with the C library's over all 256 byte values, and repeats the
 * class tests with bits set above the low byte. The hexadecimal conversions are checked against
 * fixed digits and then against each other by a round trip.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "bedrock/rl_chars.h"

namespace {

// Pairs a function with its C library counterpart; name labels the failures and becomes part of
// the test's name.
struct ClassCase {
  const char* name;
  int (*ours)(int);
  int (*libc)(int);
};

class CharClassTest : public ::testing::TestWithParam<ClassCase> {};

// Every byte, and the same byte with higher bits set or as a negative int,
// gives the C library's answer for the low byte.
TEST_P(CharClassTest, MatchesCLibraryOnLowByte) {
  const ClassCase& c = GetParam();
  for (int byte = 0; byte < 256; ++byte) {
    // Compared as true or false, since the C library promises only some nonzero value for a match.
    bool expected = c.libc(byte) != 0;
    // For 0x41 these are 0x41, 0x141, 0x7F41 and -191, which all have the low byte 0x41.
    for (int value : {byte, byte | 0x100, byte | 0x7F00, byte - 256}) {
      EXPECT_EQ(c.ours(value) != 0, expected) << c.name << " of " << value;
    }
  }
}

// The last argument names each instance after its function. Names must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(AllClasses, CharClassTest,
                         ::testing::Values(ClassCase{"isalnum", rl_isalnum, isalnum},
                                           ClassCase{"isalpha", rl_isalpha, isalpha},
                                           ClassCase{"isdigit", rl_isdigit, isdigit},
                                           ClassCase{"isxdigit", rl_isxdigit, isxdigit},
                                           ClassCase{"isspace", rl_isspace, isspace},
                                           ClassCase{"islower", rl_islower, islower},
                                           ClassCase{"isupper", rl_isupper, isupper},
                                           ClassCase{"isblank", rl_isblank, isblank}),
                         [](const auto& info) { return std::string(info.param.name); });

// Only bit 7 decides: 0x100 has it clear and counts as ASCII, while -1 has every bit set and does
// not.
TEST(CharsTest, IsAsciiLooksAtBitSeven) {
  EXPECT_EQ(rl_isascii(0x00), 1);
  EXPECT_EQ(rl_isascii(0x7F), 1);
  EXPECT_EQ(rl_isascii(0x100), 1);
  EXPECT_EQ(rl_isascii(0x80), 0);
  EXPECT_EQ(rl_isascii(0xFF), 0);
  EXPECT_EQ(rl_isascii(-1), 0);
}

TEST(CharsTest, CaseConversionUsesLowByte) {
  EXPECT_EQ(rl_tolower('A'), 'a');
  EXPECT_EQ(rl_tolower('A' | 0x100), 'a');
  EXPECT_EQ(rl_tolower('z'), 'z');
  EXPECT_EQ(rl_toupper('q' | 0x7F00), 'Q');
  EXPECT_EQ(rl_toupper('5'), '5');
}

TEST(CharsTest, ValueToHexDigitsWritesTwoLowerCaseDigitsOnly) {
  struct {
    int value;
    const char* digits;
  } cases[] = {{0x00, "00"}, {0x0A, "0a"}, {0xAB, "ab"}, {0x1F0, "f0"}, {-1, "ff"}};
  for (const auto& c : cases) {
    char out[3] = {'?', '?', '#'};
    // The return is the whole argument, not its low byte: 0x1F0 comes back as 0x1F0 although the
    // digits are "f0".
    EXPECT_EQ(rl_val_to_hex_digit(c.value, out), c.value);
    EXPECT_EQ(out[0], c.digits[0]) << c.value;
    EXPECT_EQ(out[1], c.digits[1]) << c.value;
    EXPECT_EQ(out[2], '#') << "no terminator is written";
  }
}

TEST(CharsTest, HexDigitToValueConvertsEveryDigitInEitherCase) {
  const char* digits = "0123456789abcdef";
  for (int value = 0; value < 16; ++value) {
    EXPECT_EQ(rl_hex_digit_to_val(digits[value]), value) << digits[value];
    // toupper leaves '0' to '9' as they are, so this adds a new case only for the letters.
    EXPECT_EQ(rl_hex_digit_to_val(toupper(digits[value])), value) << digits[value];
  }
  for (int byte = 0; byte < 256; ++byte) {
    char out[2];
    rl_val_to_hex_digit(byte, out);
    // The shift binds tighter than the bitwise or: for 0xAB it is 10 << 4 | 11, which is 171.
    EXPECT_EQ(rl_hex_digit_to_val(out[0]) << 4 | rl_hex_digit_to_val(out[1]), byte);
  }
}

}  // namespace
