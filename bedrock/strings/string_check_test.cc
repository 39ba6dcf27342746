/*
 * Feeds each string predicate a table of texts with the exact result expected. The tables go
 * through ExpectAll, which calls the predicate by pointer, so one loop serves them all. Most of
 * the rows sit at an edge: null, empty, one character too many or too few, or one wrong byte.
 */
#include <gtest/gtest.h>

#include "bedrock/rl_str_check.h"

namespace {

struct PredicateCase {
  const char* text;  // may be NULL
  int expected;
};

// The name is passed separately because a function pointer can't tell the failure message which
// predicate it was.
void ExpectAll(int (*predicate)(const char*), std::initializer_list<PredicateCase> cases,
               const char* name) {
  for (const PredicateCase& c : cases) {
    EXPECT_EQ(predicate(c.text), c.expected) << name << "(" << (c.text ? c.text : "NULL") << ")";
  }
}

TEST(StringCheckTest, IsEmpty) {
  ExpectAll(rl_str_isempty, {{nullptr, 1}, {"", 1}, {" ", 0}, {"a", 0}}, "isempty");
}

// One leading minus is the sole sign allowed; a plus or a space makes the text fail.
TEST(StringCheckTest, IsDigit) {
  ExpectAll(rl_str_isdigit,
            {{"0", 1},
             {"123", 1},
             {"-12", 1},
             {"-", 0},
             {"", 0},
             {nullptr, 0},
             {"--1", 0},
             {"1-", 0},
             {"12a", 0},
             {" 1", 0},
             {"+1", 0}},
            "isdigit");
}

// The empty text passes here although isdigit refuses it, while null fails in both.
TEST(StringCheckTest, IsPosnum) {
  ExpectAll(rl_str_isposnum,
            {{"1.5", 1},
             {"", 1},
             {"15", 1},
             {"10.25", 1},
             {".5", 0},
             {"5.", 0},
             {".", 0},
             {"1.2.3", 0},
             {"1a", 0},
             {"-1", 0},
             {nullptr, 0}},
            "isposnum");
}

TEST(StringCheckTest, IsFloatAcceptsEverything) {
  ExpectAll(rl_str_isfloat, {{"1.5", 1}, {"abc", 1}, {"", 1}}, "isfloat");
}

// The bytes C3 AF are one accented letter in UTF-8. The check goes byte by byte and neither counts
// as alphanumeric, so the name is refused.
TEST(StringCheckTest, ValidName) {
  ExpectAll(rl_str_valid_name,
            {{"eth0", 1},
             {"_a_1", 1},
             {"A", 1},
             {"", 0},
             {nullptr, 0},
             {"a-b", 0},
             {"a b", 0},
             {"a.b", 0},
             {"na\xC3\xAFve", 0}},
            "valid_name");
}

// Eleven and thirteen digits fail on length, and the form with colons fails because separators are
// not part of the pattern.
TEST(StringCheckTest, ValidMac) {
  ExpectAll(rl_str_valid_mac,
            {{"001a2B3c4D5e", 1},
             {"AABBCCDDEEFF", 1},
             {"00:1a:2b:3c:4d:5e", 0},
             {"001a2b3c4d5", 0},
             {"001a2b3c4d5e0", 0},
             {"001a2b3c4d5g", 0},
             {"001a2b3c4d5e\n", 0},
             {"", 0},
             {nullptr, 0}},
            "valid_mac");
}

// "123456#" and "1234567" have the right length but no leading hash; "#12345g" passes both of
// those tests and fails on its last digit.
TEST(StringCheckTest, ColorValue) {
  ExpectAll(rl_check_color_value,
            {{"#a1B2c3", 1},
             {"#FFFFFF", 1},
             {"#12345", 0},
             {"123456#", 0},
             {"#1234567", 0},
             {"#12345g", 0},
             {"1234567", 0},
             {"", 0},
             {nullptr, 0}},
            "check_color_value");
}

// Here 0 means accepted, so the expected values read the other way round from the tables above.
TEST(StringCheckTest, ToneStringHasStatusResults) {
  ExpectAll(rl_check_tone_string,
            {{"(0049) 30-1234, 5*6/7+8\t", 0},
             {"1", 0},
             {"12#", -1},
             {"12a", -1},
             {"", -1},
             {nullptr, -1}},
            "check_tone_string");
}

}  // namespace
