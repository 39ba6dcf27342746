/*
 * Table tests for the two integer readings of a text: the strict one that decides what is stored
 * as an integer, and the lenient one. Both tables probe the edges of int and near misses, and a
 * failure prints the quoted text so that blanks show.
 */
#include "value_text.h"

#include <gtest/gtest.h>

namespace confstore {
namespace {

// The lowest int is written -2147483647 - 1 because the literal 2147483648 does not fit an int.
TEST(ValueTextTest, OnlyCanonicalIntegersAreStoredAsIntegers) {
  const struct {
    const char* text;
    std::optional<int> expected;
  } cases[] = {
      {"0", 0},
      {"6", 6},
      {"-1", -1},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"06", std::nullopt},  // keeps its leading zero as text
      {"-0", std::nullopt},
      {"+6", std::nullopt},
      {" 6", std::nullopt},
      {"6 ", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"6a", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(CanonicalInt(c.text), c.expected) << '"' << c.text << '"';
}

// "007" and "+5" pass here although CanonicalInt refuses such spellings.
TEST(ValueTextTest, TextReadsAsIntegerOnlyWhenItIsANumber) {
  const struct {
    const char* text;
    std::optional<int> expected;
  } cases[] = {
      {"42", 42},
      {" 42\t", 42},
      {"007", 7},
      {"+5", 5},
      {"-5", -5},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"+-5", std::nullopt},
      {"--5", std::nullopt},
      {"4 2", std::nullopt},
      {"42abc", std::nullopt},
      {"abc", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(IntReading(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
}  // namespace confstore
